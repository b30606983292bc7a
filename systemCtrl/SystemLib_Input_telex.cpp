// Vietnamese Telex: the letter that a key changes (aa -> â, ow -> ơ, dd -> đ) and the tone that a
// tone key puts on the vowel before it (as -> á). Only the last two characters of the word as
// typed so far take part; the rest is returned unchanged.
#include "SystemLib_Input.h"

#include "VietTelex.h"

#include "SystemLog.h"

namespace {

// Position of spell in a table, or -1.
template <size_t N>
int indexIn(const QString (&table)[N], const QString& spell)
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == spell)
            return int(i);
    }
    return -1;
}

// The last character of spell, and the one before it (the last itself for a one-character spell).
QString lastWord(const QString& spell)
{
    return spell.right(1);
}

QString lastButOneWord(const QString& spell)
{
    return spell.length() < 2 ? spell.left(1) : spell.mid(spell.length() - 2, 1);
}

QString head(const QString& spell)
{
    return spell.left(spell.length() - 2);
}

} // namespace

int CSystemLib_Input::vintToneKeyToInt(QString spell) const
{
    const int index = indexIn(ToneKey, spell);
    return index < 0 ? -1 : index / 2 + 1;
}

void CSystemLib_Input::vintToneToInt(QString spell, int& row, int& col) const
{
    const int index = indexIn(Tone, spell);
    row = index < 0 ? -1 : index / 6;
    col = index < 0 ? -1 : index % 6;
}

int CSystemLib_Input::doubleVintToInt(QString spell) const
{
    return indexIn(DoubleWordToInt, spell);
}

int CSystemLib_Input::doubleVintToIntLast(QString spell) const
{
    return indexIn(DoubleWordToIntLast, spell);
}

QString CSystemLib_Input::checkVietTone(QString spell) const
{
    if (spell.isEmpty())
        return spell;
    int row = -1, col = -1;
    vintToneToInt(lastButOneWord(spell), row, col);
    const int toneKey = vintToneKeyToInt(lastWord(spell));
    SYS_LOG(HMI_LOG_KEYBOARD, "#### checkVietTone spell = %s row = %d col = %d toneKey = %d\n", qPrintable(spell), row, col,
            toneKey);
    if (row == -1 || col == -1 || toneKey == -1)
        return spell;
    // A spell shorter than two characters has no vowel before its key: row is -1 then.
    QString wordChange;
    if (col == toneKey)
        wordChange = head(spell) + Tone[row * 6] + lastWord(spell); // the same tone again removes it
    else
        wordChange = head(spell) + Tone[row * 6 + toneKey];
    SYS_LOG(HMI_LOG_KEYBOARD, "##### wordChange = %s\n", qPrintable(wordChange));
    return wordChange;
}

QString CSystemLib_Input::checkVietWord(QString spell) const
{
    if (spell.length() < 2)
        return spell;
    const int lastId = doubleVintToIntLast(lastWord(spell));
    const int lastButOneId = doubleVintToInt(lastButOneWord(spell));
    SYS_LOG(HMI_LOG_KEYBOARD, "#### checkVietWord spell = %s lastId = %d lastButOneId = %d\n", qPrintable(spell), lastId,
            lastButOneId);
    if (lastId == -1)
        return spell;
    if (lastButOneId != -1)
        return head(spell) + ventDoubleWord[lastId * 24 + lastButOneId];

    // The letter before the key may be a vowel that carries a tone: change the bare vowel and
    // put the tone back on the result.
    int row = -1, col = -1;
    vintToneToInt(lastButOneWord(spell), row, col);
    if (row == -1 || col == -1)
        return spell;
    const int lastButOneChangeId = doubleVintToInt(Tone[row * 6]);
    if (lastButOneChangeId == -1)
        return spell; // i, y: no key changes them
    const QString lastWordChange = ventDoubleWord[lastId * 24 + lastButOneChangeId];
    QString wordChange;
    if (lastWordChange.length() == 1) {
        const int changed = doubleVintToInt(lastWordChange);
        if (changed == -1)
            return spell;
        wordChange = head(spell) + Tone[changed * 6 + col];
    } else {
        const int doubleWordId = doubleVintToInt(lastWordChange.left(1));
        if (doubleWordId == -1)
            return spell;
        wordChange = head(spell) + Tone[doubleWordId * 6 + col] + lastWord(spell);
    }
    SYS_LOG(HMI_LOG_KEYBOARD, "##### wordChange = %s\n", qPrintable(wordChange));
    return wordChange;
}
