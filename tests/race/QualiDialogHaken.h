// While it lives, each qualifying dialog the series shows modally goes to the test's function
// instead of a loop of its own; other dialogs of the series return as they stand. The hook
// there was before comes back when it ends.
#pragma once

#include "series/ui/FoQualifikation.h"
#include "series/ui/SerienDialogModal.h"

#include <QDialog>

#include <functional>
#include <utility>

class TQualiDialogHaken
{
public:
    explicit TQualiDialogHaken(std::function<void(TFormQualifikation&)> imDialog)
        : m_Alt(SetzeSerienDialogModal([imDialog = std::move(imDialog)](QDialog& d) {
              if (auto* q = qobject_cast<TFormQualifikation*>(&d))
                  imDialog(*q);
              return d.result();
          }))
    {
    }
    ~TQualiDialogHaken() { SetzeSerienDialogModal(std::move(m_Alt)); }
    TQualiDialogHaken(const TQualiDialogHaken&) = delete;
    TQualiDialogHaken& operator=(const TQualiDialogHaken&) = delete;

private:
    std::function<int(QDialog&)> m_Alt;
};
