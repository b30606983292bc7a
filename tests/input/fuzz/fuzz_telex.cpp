// The Telex composer: any word typed so far (the input as UTF-16 code units, so that lone
// surrogates and every table character come up) is composed without reading past a table, and
// only its last two characters change.
#include "SystemLib_Input.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64)
        return 0;
    // Code units from pairs of bytes; a lone byte is a Latin-1 letter, the keys' own range.
    QString spell;
    for (size_t i = 0; i + 1 < size; i += 2)
        spell += QChar(char16_t(data[i] | data[i + 1] << 8));
    if (size % 2)
        spell += QLatin1Char(char(data[size - 1]));
    const CSystemLib_Input* input = CSystemLib_Input::instance();
    const QString head = spell.left(spell.length() - 2);
    for (const QString& composed : {input->checkVietTone(spell), input->checkVietWord(spell)}) {
        if (!composed.startsWith(head) || composed.length() > spell.length() + 1)
            std::abort();
    }
    return 0;
}
