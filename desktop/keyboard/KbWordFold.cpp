#include "KbWordFold.h"

namespace {

// Letters that canonical decomposition leaves whole.
const char* plainLetters(QChar letter)
{
    switch (letter.unicode()) {
    case 0x0111: return "d";  // đ
    case 0x00F8: return "o";  // ø
    case 0x0142: return "l";  // ł
    case 0x0131: return "i";  // dotless i
    case 0x00DF: return "ss"; // ß
    case 0x00E6: return "ae"; // æ
    case 0x0153: return "oe"; // œ
    case 0x00FE: return "th"; // þ
    case 0x00F0: return "d";  // ð
    default: return nullptr;
    }
}

// The key of each letter а..я (U+0430..U+044F) in the Russian layout.
const char kCyrillicKeys[] = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";

char cyrillicKey(QChar lower)
{
    const ushort u = lower.unicode();
    if (u >= 0x0430 && u <= 0x044F)
        return kCyrillicKeys[u - 0x0430];
    return u == 0x0451 ? 't' : '\0'; // ё typed as е
}

} // namespace

QByteArray kbFoldKey(const QString& word)
{
    QByteArray key;
    key.reserve(word.size());
    for (const QChar c : word) {
        QChar lower = c.toLower();
        if (const char k = cyrillicKey(lower)) {
            key.append(k);
            continue;
        }
        // The base letter of a precomposed one (ấ -> â -> a); marks typed apart are dropped below.
        while (lower.decompositionTag() == QChar::Canonical)
            lower = lower.decomposition().at(0);
        if (lower >= QLatin1Char('a') && lower <= QLatin1Char('z'))
            key.append(lower.toLatin1());
        else if (const char* plain = plainLetters(lower))
            key.append(plain);
    }
    return key;
}
