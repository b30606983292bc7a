// Writes the reference of the controller's QML interface from CSystemCtrl's meta-object, so
// that it never drifts from the code: every property, signal, slot and invokable with its types
// and argument names, each joined with its one-line meaning from the meanings table
// (kind TAB name TAB meaning; '#' starts a comment). Members without a meaning are listed on
// stderr and marked in the output; a meaning for a member that no longer exists is listed too.
// The hand-written examples (EXAMPLES.md) follow the header.
//   qml-reference MEANINGS.tsv EXAMPLES.md OUTPUT.md
#include "SystemCtrl.h"

#include <QFile>
#include <QMap>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>

namespace {

struct Meanings {
    QMap<QString, QString> byKey; // "kind name"
    QSet<QString> used;
    QStringList missing;

    QString take(const QString& kind, const QString& name)
    {
        const QString key = kind + QLatin1Char(' ') + name;
        used.insert(key);
        const auto it = byKey.constFind(key);
        if (it != byKey.constEnd())
            return it.value();
        if (!missing.contains(key))
            missing << key;
        return QStringLiteral("**(no meaning yet)**");
    }
};

bool readMeanings(const QString& path, Meanings& meanings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "qml-reference: cannot read %s\n", qPrintable(path));
        return false;
    }
    int lineNo = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3 || fields[2].trimmed().isEmpty()) {
            std::fprintf(stderr, "qml-reference: %s:%d: expected KIND<TAB>NAME<TAB>MEANING\n", qPrintable(path), lineNo);
            return false;
        }
        meanings.byKey.insert(fields[0] + QLatin1Char(' ') + fields[1], fields[2].trimmed());
    }
    return true;
}

QString escapeCell(QString text)
{
    return text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

// "name(type arg, type arg)" with the argument names QML sees.
QString signature(const QMetaMethod& method)
{
    QStringList arguments;
    const QList<QByteArray> types = method.parameterTypes();
    const QList<QByteArray> names = method.parameterNames();
    for (int i = 0; i < types.size(); ++i) {
        const QByteArray name = names.value(i);
        arguments << QString::fromLatin1(types[i] + (name.isEmpty() ? QByteArray() : " " + name));
    }
    return QString::fromLatin1(method.name()) + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString accessName(QMetaMethod::Access access)
{
    switch (access) {
    case QMetaMethod::Private: return QStringLiteral("private");
    case QMetaMethod::Protected: return QStringLiteral("protected");
    default: return QString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qml-reference MEANINGS.tsv EXAMPLES.md OUTPUT.md\n");
        return 2;
    }
    Meanings meanings;
    if (!readMeanings(QString::fromLocal8Bit(argv[1]), meanings))
        return 1;
    QFile examples(QString::fromLocal8Bit(argv[2]));
    if (!examples.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "qml-reference: cannot read %s\n", argv[2]);
        return 1;
    }

    const QMetaObject& meta = CSystemCtrl::staticMetaObject;
    QString out;
    QTextStream md(&out);
    md << "# The controller's QML interface\n\n"
       << "Generated at build time from the meta-object of `" << meta.className()
       << "` (`systemCtrl/SystemCtrl.h`), the meanings in `docs/qml-reference-meanings.tsv` and the "
          "examples in `docs/qml-reference-examples.md`; "
          "do not edit by hand. QML reaches the controller as the context property the host names "
          "(`systemCtrl` for the desktop host). Methods return `void` unless a type is shown. "
          "A member with default arguments also has the shorter forms QML may call.\n\n"
       << QString::fromUtf8(examples.readAll()) << "\n";

    md << "## Properties (" << meta.propertyCount() - meta.propertyOffset() << ")\n\n"
       << "| Property | Type | Write | Notify | Meaning |\n|---|---|---|---|---|\n";
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        const QString notify = property.hasNotifySignal() ? QString::fromLatin1(property.notifySignal().methodSignature()) : QString();
        // A name declared twice: lookups by name find the last declaration.
        const QString hidden = meta.indexOfProperty(property.name()) != i
            ? QStringLiteral(" (this first declaration is hidden: QML reads the later one)") : QString();
        md << "| `" << property.name() << "` | `" << property.typeName() << "` | " << (property.isWritable() ? "yes" : "")
           << " | " << (notify.isEmpty() ? QString() : "`" + notify + "`") << " | "
           << escapeCell(meanings.take(QStringLiteral("property"), QString::fromLatin1(property.name())) + hidden) << " |\n";
    }

    struct Section {
        QMetaMethod::MethodType type;
        const char* title;
        const char* kind;
    };
    const Section sections[] = {{QMetaMethod::Signal, "Signals", "signal"},
                                {QMetaMethod::Slot, "Slots", "slot"},
                                {QMetaMethod::Method, "Invokable methods", "method"}};
    for (const Section& section : sections) {
        // Clones (the shorter forms of default arguments) follow their full form.
        QStringList rows;
        QMap<QString, QStringList> shorter;
        QStringList order;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() != section.type)
                continue;
            const QString name = QString::fromLatin1(method.name());
            if (method.attributes() & 0x02 /* cloned */) {
                shorter[name] << QString::fromLatin1(method.methodSignature());
                continue;
            }
            QString result = QString::fromLatin1(method.typeName());
            if (result == QLatin1String("void"))
                result.clear();
            QString access = accessName(method.access());
            // Slots receive the adapters', timers' and host's signals: not for QML.
            if (section.type == QMetaMethod::Slot)
                access = access.isEmpty() ? QStringLiteral("internal") : QStringLiteral("internal, ") + access;
            rows << QStringLiteral("| `%1` | %2 | %3 | %4 |")
                        .arg(escapeCell(signature(method)), result.isEmpty() ? QString() : "`" + result + "`",
                             access, escapeCell(meanings.take(QString::fromLatin1(section.kind), name)));
            order << name;
        }
        md << "\n## " << section.title << " (" << rows.size() << ")\n\n"
           << "| Member | Returns | Access | Meaning |\n|---|---|---|---|\n";
        for (int r = 0; r < rows.size(); ++r) {
            QString row = rows[r];
            const QStringList forms = shorter.take(order[r]);
            if (!forms.isEmpty()) {
                row.chop(2);
                row += QStringLiteral("; also `") + forms.join(QStringLiteral("`, `")) + QStringLiteral("` |");
            }
            md << row << "\n";
        }
    }
    md.flush();

    QStringList stale;
    for (auto it = meanings.byKey.constBegin(); it != meanings.byKey.constEnd(); ++it) {
        if (!meanings.used.contains(it.key()))
            stale << it.key();
    }
    if (!meanings.missing.isEmpty())
        std::fprintf(stderr, "qml-reference: warning: %d member(s) without a meaning in %s: %s\n",
                     int(meanings.missing.size()), argv[1], qPrintable(meanings.missing.join(QStringLiteral(", "))));
    if (!stale.isEmpty())
        std::fprintf(stderr, "qml-reference: warning: meaning(s) of member(s) that do not exist: %s\n",
                     qPrintable(stale.join(QStringLiteral(", "))));

    QSaveFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "qml-reference: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
