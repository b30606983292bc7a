#ifndef KBWORDFOLD_H
#define KBWORDFOLD_H
#include <QByteArray>
#include <QString>

// The lookup key of a word or of typed letters: its Latin letters as plain lower-case a-z, accents
// and Vietnamese marks removed (ấ -> a, đ -> d), everything that is no letter dropped ("Don't" ->
// "dont"). Words and typed letters meet on this key, so typing "nguoi" finds "người".
// A Cyrillic letter is keyed by the key it lies on in the Russian layout (й q, ц w, ... х [, ъ ],
// ж ;, э ', б ",", ю .; ё as е), so the neighbours of a key are the same on both layouts.
// Threading: a pure function.
QByteArray kbFoldKey(const QString& word);

// Every character a key may hold.
inline constexpr char kKbKeyAlphabet[] = "abcdefghijklmnopqrstuvwxyz[];',.";

#endif
