#ifndef KBWORDFOLD_H
#define KBWORDFOLD_H
#include <QByteArray>
#include <QString>

// The lookup key of a word or of typed letters: its letters as plain lower-case a-z, accents and
// Vietnamese marks removed (ấ -> a, đ -> d), everything that is no letter dropped ("Don't" ->
// "dont"). Words and typed letters meet on this key, so typing "nguoi" finds "người".
// Threading: a pure function.
QByteArray kbFoldKey(const QString& word);

#endif
