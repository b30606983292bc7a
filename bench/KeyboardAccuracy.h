#ifndef KEYBOARDACCURACY_H
#define KEYBOARDACCURACY_H
#include <QByteArray>

// Hit and first-place rates of the keyboard recogniser on the query lists of keyboard_cases.py,
// beside hunspell (English) and the pinyin decoder's own search (pinyin) on the same strings.
// The SDK must be initialised; root is the folder the fixed target paths lie under.
bool keyboardAccuracy(const char* casesFile, const QByteArray& root);

#endif
