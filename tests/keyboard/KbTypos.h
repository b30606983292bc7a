#ifndef KBTYPOS_H
#define KBTYPOS_H
#include <QByteArray>
#include <QRandomGenerator>

// One to three edits of any kind at random (a letter replaced, left out, typed as well or again, two swapped),
// so that some typos lie just inside an edit budget and some just outside it.
inline QByteArray kbRandomTypo(QByteArray typed, QRandomGenerator& random)
{
    const QByteArray letters = "abcdefghijklmnopqrstuvwxyz";
    const int edits = 1 + int(random.bounded(3));
    for (int e = 0; e < edits && typed.size() > 1; ++e) {
        const int at = int(random.bounded(typed.size()));
        const char letter = letters.at(int(random.bounded(letters.size())));
        switch (random.bounded(4)) {
        case 0:
            typed[at] = letter;
            break;
        case 1:
            typed.remove(at, 1);
            break;
        case 2:
            typed.insert(at, random.bounded(2) ? letter : typed.at(at));
            break;
        default:
            if (at + 1 < typed.size()) {
                const char first = typed.at(at);
                typed[at] = typed.at(at + 1);
                typed[at + 1] = first;
            }
        }
    }
    return typed;
}

#endif
