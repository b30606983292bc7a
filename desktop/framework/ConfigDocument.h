#ifndef CONFIGDOCUMENT_H
#define CONFIGDOCUMENT_H
#include <QByteArray>
#include <QList>
#include <QVector>

// Text of one settings file: "[section]" headers, "key = value" lines, blank lines and comments
// ("#" or ";"). Lines before the first header form the headerless part; a look-up in a section
// that has no header in the file is answered from the headerless part, so that a file written
// without headers still serves its keys. Edits keep every other line as it was. A line that is
// none of these (or holds a zero byte) is dropped; a broken header drops the keys under it too,
// since their section is unknown.
// Threading: plain value type.
class ConfigDocument
{
public:
    // Every line that parses; each dropped one is described in *dropped ("line N: why").
    static ConfigDocument parse(const QByteArray& text, QList<QByteArray>* dropped);
    static bool validName(const char* name, bool allowEmpty);

    bool value(const QByteArray& section, const QByteArray& key, QByteArray* value) const;
    void setValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    QByteArray text() const;

private:
    struct Line {
        QByteArray text;
        QByteArray section; // the section the line belongs to
        QByteArray key;     // empty unless a key line
        bool header = false;
    };
    bool hasHeader(const QByteArray& section) const;
    int find(const QByteArray& section, const QByteArray& key) const;

    QVector<Line> m_lines; // split at '\n'; the text after the last line feed is the last entry
};

#endif
