// What the audio tools need from a speech output: the speech engine of the running program,
// or a recording one in tests (TAudioTools::SetzeSprachAusgabe).
//
// Threading: every member may be called from any thread.
#pragma once

#include <QString>

class TSprachAusgabe
{
public:
    virtual ~TSprachAusgabe();
    // Speaks the text without waiting, after the texts asked before it.
    virtual void SpeakText(const QString& text) = 0;
    virtual void StopSpeech() = 0;
    // True from SpeakText until the text is spoken, stopped or failed.
    virtual bool IsSpeaking() const = 0;
    // 0..100.
    virtual void SetVolume(int volume) = 0;
};
