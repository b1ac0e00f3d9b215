// The sound and speech functions of the general script module.
#include "scripting/UfsFensterThread.h"
#include "scripting/UfsUtils.h"
#include "sound/UAudioTools.h"

using lwscript::CallContext;
using lwscript::Value;

Value TfsUtils::lwSound(CallContext& c)
{
    const QString datei = c.argString(0);
    // An empty name returns before the window thread is involved.
    if (datei.isEmpty())
        return {};
    const QString ordner = AddOnPfad;
    FuehreAufFensterThreadAus([&] {
        if (AudioTools)
            AudioTools->PlayAddOnSound(ordner, datei);
    });
    return {};
}

Value TfsUtils::lwStopSound(CallContext&)
{
    FuehreAufFensterThreadAus([] {
        if (AudioTools)
            AudioTools->StopAddOnSound();
    });
    return {};
}

Value TfsUtils::lwSound2(CallContext& c)
{
    const QString datei = c.argString(0);
    if (datei.isEmpty())
        return Value::fromInt(0);
    // 0 stays the result when there is no AudioTools or no file name.
    int handle = 0;
    const QString ordner = AddOnPfad;
    FuehreAufFensterThreadAus([&] {
        if (AudioTools)
            handle = AudioTools->PlaySound2(ordner, datei);
    });
    // Only the low 16 bits reach the script: 65537 would come back as 1, and -1 as 65535.
    return Value::fromInt(quint16(handle));
}

Value TfsUtils::lwStopSound2(CallContext& c)
{
    // The same narrowing as in lwSound2, so a handle from there passes through unchanged.
    const int handle = quint16(c.argInt(0));
    FuehreAufFensterThreadAus([handle] {
        if (AudioTools)
            AudioTools->StopSound2(handle);
    });
    return {};
}

Value TfsUtils::lwSpeech(CallContext& c)
{
    if (AudioTools)
        AudioTools->SpeakText(c.argString(0));
    return {};
}

Value TfsUtils::lwStopAndSpeech(CallContext& c)
{
    const QString text = c.argString(0);
    FuehreAufFensterThreadAus([&text] {
        if (!AudioTools)
            return;
        // Both stops come before SpeakText; the other way round StopSpeech would cut off the new
        // text. One window-thread call holds all three, so no other work of that thread falls
        // between them.
        AudioTools->StopAllSounds();
        AudioTools->StopSpeech();
        AudioTools->SpeakText(text);
    });
    return {};
}
