// Hidden files and folders a job writes beside its target while it runs (a print's PDF, an
// unpacked package) and renames or removes when it ends. A crash leaves them behind; the next
// job in that folder removes them.
//
// A running job holds a lock (flock) on its hidden entry through TArbeitsSperre. The lock ends
// with the job's process, so an entry that nobody holds is one left by a job that never ended,
// whichever process it was; a running job's entry (of this or another process) is never taken.
//
// Any thread; file work only, never under the kernel's lock.
#pragma once

#include <QString>

#include <functional>

class QFileInfo;

// Holds the lock on the entry (file or folder) while it lives; nothing when it cannot be opened.
class TArbeitsSperre
{
public:
    explicit TArbeitsSperre(const QString& pfad);
    ~TArbeitsSperre();
    TArbeitsSperre(const TArbeitsSperre&) = delete;
    TArbeitsSperre& operator=(const TArbeitsSperre&) = delete;

private:
    int m_Handle = -1;
};

enum class TRestArt { Datei, Ordner, Beide };

// Removes the files (or the folders, with what they hold, or both) of `ordner` whose names match
// `maske` (a wildcard like ".*.druck-??????") and that no job holds, links excepted, each with a
// line in the system log naming it and the kind of job (`vorgang`, e.g. "Drucks": "... eines nicht
// beendeten Drucks ..."). Gives the number removed.
// The walk of RaeumeVerwaisteReste with what is done left to `behandle`: called for each entry
// nobody holds, while it is held for the call.
void FuerVerwaisteReste(const QString& ordner, const QString& maske, TRestArt art,
                        const std::function<void(const QFileInfo& rest)>& behandle);
int RaeumeVerwaisteReste(const QString& ordner, const QString& maske, TRestArt art,
                         const QString& vorgang);
