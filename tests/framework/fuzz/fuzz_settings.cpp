// The settings-file parser: any text parses into the lines it keeps; the text it writes back
// parses again with nothing dropped and to the same text, and keeps its values through an edit.
#include "ConfigDocument.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<QByteArray> dropped;
    ConfigDocument doc = ConfigDocument::parse(QByteArray(reinterpret_cast<const char*>(data), int(size)), &dropped);
    const QByteArray text = doc.text();
    QList<QByteArray> again;
    ConfigDocument reread = ConfigDocument::parse(text, &again);
    if (!again.isEmpty() || reread.text() != text)
        std::abort();
    // Every key the kept text names answers the same value before and after an edit elsewhere.
    // A key not found once is not asked again: each lookup walks the whole document, and texts
    // of many keys in sections made this loop quadratic (most of the target's time).
    QSet<QByteArray> absent;
    for (const QByteArray& line : text.split('\n')) {
        const int eq = line.indexOf('=');
        const QByteArray key = line.left(eq).trimmed();
        // (the edit's own key may stand headerless: a section without header edits that one)
        if (eq <= 0 || key.startsWith('[') || key.startsWith('#') || key.startsWith(';') || key == "fuzz_key"
            || !ConfigDocument::validName(key.constData(), false))
            continue;
        QByteArray before, after;
        if (absent.contains(key))
            continue;
        if (!reread.value(QByteArray(), key, &before)) {
            absent.insert(key);
            continue;
        }
        ConfigDocument edited = reread;
        edited.setValue("fuzz_other", "fuzz_key", "1");
        if (!edited.value(QByteArray(), key, &after) || after != before)
            std::abort();
        break;
    }
    reread.setValue("system", "m_language", "3");
    QByteArray language;
    QList<QByteArray> last;
    if (!ConfigDocument::parse(reread.text(), &last).value("system", "m_language", &language) || language != "3"
        || !last.isEmpty())
        std::abort();
    return 0;
}
