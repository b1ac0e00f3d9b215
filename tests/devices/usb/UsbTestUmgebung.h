// Test fixture of the box layer: an emulator installed as the program's transport and the
// log files in a temporary folder.
#pragma once

#include "BoxEmulator.h"
#include "core/ULogFileHelper.h"
#include "devices/UDevTypen.h"
#include "devices/usb/UUSBZugriff.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class UsbTestUmgebung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeLogFileHelper();
        LogFileHelper->SetzeDatenPfad(m_Ordner.path());
        auto emulator = std::make_unique<TBoxEmulator>();
        Emu = emulator.get();
        ErzeugeUsbZugriff(std::move(emulator));
    }
    void TearDown() override
    {
        FreigebeUsbZugriff();
        FreigebeLogFileHelper();
    }

    // Adds boxes of the given types and opens them into slots 0..
    void Boxen(std::initializer_list<uint8_t> typen)
    {
        for (uint8_t typ : typen)
            Emu->NeueBox(typ);
        ASSERT_EQ(USB_Enumeriere(), static_cast<int>(typen.size()));
    }

    QStringList LogZeilen(const QString& datei = QStringLiteral("LogSystem.txt")) const
    {
        QFile f(m_Ordner.filePath(datei));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TBoxEmulator* Emu = nullptr;

private:
    QTemporaryDir m_Ordner;
};
