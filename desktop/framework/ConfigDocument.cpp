/*
 * Turns settings text into a list of lines tagged with their section and key, looks values up in
 * it, edits it and joins it back into text. Look-ups and edits both go through find(), so an edit
 * lands on the very line a look-up would read. The raw text of a line stays the only place its
 * value is held; the value is cut out when asked for. Callers check names with validName() first,
 * since an empty key would match blank and comment lines.
 */
#include "ConfigDocument.h"


ConfigDocument ConfigDocument::parse(const QByteArray& text, QList<QByteArray>* dropped)
{
    ConfigDocument doc;
    QByteArray section;
    bool sectionBroken = false;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        Line line;
        line.text = lines[i];
        const QByteArray trimmed = line.text.trimmed();
        // (built only for a dropped line: most lines parse, and this was an allocation each)
        const auto where = [i] { return "line " + QByteArray::number(i + 1) + ": "; };
        if (line.text.contains('\0')) {
            dropped->append(where() + "holds a zero byte");
            continue;
        }
        if (trimmed.startsWith('[')) {
            // The shortest header is "[a]", three characters. The flag stays set until the next
            // header line, which judges it anew.
            sectionBroken = !trimmed.endsWith(']') || trimmed.size() < 3;
            if (sectionBroken) {
                dropped->append(where() + "broken section header, its keys dropped");
                continue;
            }
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.header = true;
        } else if (!trimmed.isEmpty() && !trimmed.startsWith('#') && !trimmed.startsWith(';')) {
            const int eq = trimmed.indexOf('=');
            // An equals sign at 0 means an empty key, which would pass for a comment line later,
            // so "= 5" is dropped like a line without one.
            if (eq <= 0) {
                dropped->append(where() + "neither a key nor a section");
                continue;
            }
            if (sectionBroken) {
                dropped->append(where() + "key under a broken section header");
                continue;
            }
            line.key = trimmed.left(eq).trimmed();
        }
        line.section = section;
        doc.m_lines.append(line);
    }
    return doc;
}

bool ConfigDocument::validName(const char* name, bool allowEmpty)
{
    if (!name)
        return false;
    const QByteArray n(name);
    if (n.isEmpty())
        return allowEmpty;
    for (char c : n) {
        // These characters would make the stored line parse back as something else, such as a
        // second line or a header.
        if (c == '\n' || c == '\r' || c == '=' || c == '[' || c == ']')
            return false;
    }
    // Outer blanks are refused because parse() trims names, so such a name would never be found
    // again.
    return n.trimmed() == n;
}

bool ConfigDocument::hasHeader(const QByteArray& section) const
{
    for (const Line& line : m_lines) {
        if (line.header && line.section == section)
            return true;
    }
    return false;
}

int ConfigDocument::find(const QByteArray& section, const QByteArray& key) const
{
    const QByteArray where = section.isEmpty() || hasHeader(section) ? section : QByteArray();
    // The search runs from the end, so the last of several duplicate keys counts.
    for (int i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines[i].key == key && m_lines[i].section == where)
            return i;
    }
    return -1;
}

bool ConfigDocument::value(const QByteArray& section, const QByteArray& key, QByteArray* value) const
{
    const int i = find(section, key);
    if (i < 0)
        return false;
    const QByteArray& text = m_lines[i].text;
    *value = text.mid(text.indexOf('=') + 1).trimmed();
    return true;
}

void ConfigDocument::setValue(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    const int i = find(section, key);
    if (i >= 0) {
        QByteArray& text = m_lines[i].text;
        // Whatever stands up to the first equals sign is kept, indentation included: "  x=1" set
        // to 2 becomes "  x= 2".
        text = text.left(text.indexOf('=') + 1) + ' ' + value;
        return;
    }
    Line line;
    line.text = key + " = " + value;
    line.key = key;
    line.section = section;
    // After the last key or header of the section; otherwise a new section at the end.
    int after = -1;
    for (int j = 0; j < m_lines.size(); ++j) {
        if (m_lines[j].section == section && (m_lines[j].header || !m_lines[j].key.isEmpty()))
            after = j;
    }
    if (after < 0 && !section.isEmpty()) {
        // Keep the text after the last line feed at the end of the file.
        int end = m_lines.size();
        // The empty entry after the final line feed stays last: for "[a]", "x = 1", "" the new
        // header goes in at 2 and its key at 3.
        if (end > 0 && m_lines[end - 1].text.trimmed().isEmpty())
            --end;
        Line header;
        header.text = "[" + section + "]";
        header.section = section;
        header.header = true;
        m_lines.insert(end, header);
        after = end;
    }
    // With no headerless key yet, after is -1 and the line goes to the very top, ahead of the
    // first header.
    m_lines.insert(after + 1, line);
}

QByteArray ConfigDocument::text() const
{
    QByteArray out;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += m_lines[i].text;
    }
    // A file whose last line has no line feed gets one, so that appended keys stay on their own line.
    if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
        out += '\n';
    return out;
}
