// Fuzz target: an item-list answer of the update service from untrusted bytes through the
// list reader. A refused answer comes with a German text and leaves the listed items as they
// were; a read list holds each type and name once, and a program update only when the
// program's build lies in the item's range.
#include "common/LesbareMeldung.h"
#include "online/UUpdateServiceHelper.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    constexpr int Programm = 1200;
    static TServiceHelper* helper = [] {
        auto* h = new TServiceHelper;
        h->ProgrammBuild = [] { return Programm; };
        return h;
    }();
    // The first byte chooses the list: the program updates' or the add-ons'.
    helper->uploadtyp =
        size > 0 && (data[0] & 1) ? QStringLiteral("LwUpdate") : QStringLiteral("AddOn");
    const QByteArray antwort =
        size > 0 ? QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1))
                 : QByteArray();
    helper->Items.clear();
    auto vorher = std::make_unique<TUploadSet>();
    vorher->name = QStringLiteral("vorher");
    helper->Items.push_back(std::move(vorher));

    QString fehler;
    if (!helper->LeseItems(antwort, fehler)) {
        if (!IstDeutscheMeldung(fehler) || helper->Items.size() != 1 ||
            helper->Items[0]->name != QLatin1String("vorher"))
            std::abort();
        return 0;
    }
    for (size_t i = 0; i < helper->Items.size(); ++i) {
        const TUploadSet& item = *helper->Items[i];
        for (size_t j = 0; j < i; ++j)
            if (helper->Items[j]->typ == item.typ && helper->Items[j]->name == item.name)
                std::abort();
        if (item.typ == QLatin1String("LwUpdate") && helper->uploadtyp == item.typ) {
            bool zahl = false;
            if (item.build.toInt(&zahl) < Programm || !zahl || item.abbuild.toInt() > Programm)
                std::abort();
        }
    }
    return 0;
}
