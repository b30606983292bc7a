// Writes the QML type descriptions (.qmltypes) of the plug-in's QML interface from the
// meta-objects, for Qt Creator's code model and qmllint:
//   OUTDIR/Label/{qmldir,plugins.qmltypes}       the painted label (import Label 2.0)
//   OUTDIR/LabelInput/{qmldir,plugins.qmltypes}  the painted field (import LabelInput 2.0)
//   OUTDIR/systemCtrl.qmltypes                   the controller, a context property (no import)
// Each export is checked against the plug-in's own registration before anything is written: a
// QML document importing it must create an object of the described class.
//   qml-types OUTDIR
#include "DrawText.h"
#include "DrawTextInput.h"
#include "SystemCtrl.h"

#include <QDir>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

struct Export {
    const char* uri;
    int major;
    int minor;
    const char* name;
    const QMetaObject* meta;
};

// Type name as the QML tools spell it; pointer types drop the '*' (Property sets isPointer).
QString toolingType(QByteArray type)
{
    if (type.endsWith('*'))
        type.chop(1);
    static const QHash<QByteArray, QString> names = {
        {"QString", QStringLiteral("string")}, {"qreal", QStringLiteral("double")},
        {"QVariant", QStringLiteral("QVariant")}, {"QVariantList", QStringLiteral("QVariantList")},
        {"QVariantMap", QStringLiteral("QVariantMap")}};
    const auto it = names.constFind(type);
    if (it != names.constEnd())
        return it.value();
    // Enumerations of the class itself are named without their scope.
    const int scope = type.lastIndexOf("::");
    return QString::fromLatin1(scope >= 0 ? type.mid(scope + 2) : type);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
}

void writeParameters(QTextStream& out, const QMetaMethod& method)
{
    const QList<QByteArray> types = method.parameterTypes();
    const QList<QByteArray> names = method.parameterNames();
    for (int i = 0; i < types.size(); ++i) {
        const QByteArray name = names.value(i).isEmpty() ? "arg" + QByteArray::number(i) : names.value(i);
        out << "            Parameter { name: " << quoted(QString::fromLatin1(name)) << "; type: " << quoted(toolingType(types[i]));
        if (types[i].endsWith('*'))
            out << "; isPointer: true";
        out << " }\n";
    }
}

// One Component of the class's own members (the prototype carries the inherited ones).
void writeComponent(QTextStream& out, const QMetaObject& meta, const QStringList& exports)
{
    out << "    Component {\n        name: " << quoted(QString::fromLatin1(meta.className())) << "\n";
    if (meta.superClass())
        out << "        prototype: " << quoted(QString::fromLatin1(meta.superClass()->className())) << "\n";
    if (!exports.isEmpty()) {
        QStringList names, revisions;
        for (const QString& e : exports) {
            names << quoted(e);
            revisions << QStringLiteral("0");
        }
        out << "        exports: [" << names.join(QStringLiteral(", ")) << "]\n"
            << "        exportMetaObjectRevisions: [" << revisions.join(QStringLiteral(", ")) << "]\n";
    }
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum e = meta.enumerator(i);
        out << "        Enum {\n            name: " << quoted(QString::fromLatin1(e.name())) << "\n            values: {\n";
        for (int k = 0; k < e.keyCount(); ++k)
            out << "                " << quoted(QString::fromLatin1(e.key(k))) << ": " << e.value(k) << (k + 1 < e.keyCount() ? ",\n" : "\n");
        out << "            }\n        }\n";
    }
    // A name declared twice is one property to QML: the last declaration.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        if (meta.indexOfProperty(p.name()) != i)
            continue; // an earlier declaration that a later one of the same name hides
        out << "        Property { name: " << quoted(QString::fromLatin1(p.name())) << "; type: " << quoted(toolingType(p.typeName()));
        if (!p.isWritable())
            out << "; isReadonly: true";
        if (QByteArray(p.typeName()).endsWith('*'))
            out << "; isPointer: true";
        out << " }\n";
    }
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.access() != QMetaMethod::Public || m.methodType() == QMetaMethod::Constructor)
            continue; // QML reaches only public signals, slots and invokables
        const bool isSignal = m.methodType() == QMetaMethod::Signal;
        out << (isSignal ? "        Signal {\n" : "        Method {\n")
            << "            name: " << quoted(QString::fromLatin1(m.name())) << "\n";
        if (!isSignal && QByteArray(m.typeName()) != "void")
            out << "            type: " << quoted(toolingType(m.typeName())) << "\n";
        writeParameters(out, m);
        out << "        }\n";
    }
    out << "    }\n";
}

bool writeFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "qml-types: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QString moduleText(const QList<const QMetaObject*>& classes, const QMap<const QMetaObject*, QStringList>& exports)
{
    QString text;
    QTextStream out(&text);
    out << "import QtQuick.tooling 1.2\n\n"
        << "// Generated at build time from the plug-in's meta-objects (qml-types); for QML tools only.\n\n"
        << "Module {\n    dependencies: [\"QtQuick 2.0\"]\n";
    for (const QMetaObject* meta : classes)
        writeComponent(out, *meta, exports.value(meta));
    out << "}\n";
    out.flush();
    return text;
}

// The export names a class the plug-in registered under that name.
bool registrationMatches(QQmlEngine& engine, const Export& e)
{
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import %1 %2.%3\n%4 {}\n").arg(QString::fromLatin1(e.uri)).arg(e.major).arg(e.minor)
                          .arg(QString::fromLatin1(e.name)).toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        std::fprintf(stderr, "qml-types: %s %d.%d %s is not registered: %s\n", e.uri, e.major, e.minor, e.name,
                     qPrintable(component.errorString()));
        return false;
    }
    if (object->metaObject() != e.meta) {
        std::fprintf(stderr, "qml-types: %s %d.%d %s creates %s, not %s\n", e.uri, e.major, e.minor, e.name,
                     object->metaObject()->className(), e.meta->className());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qml-types OUTDIR\n");
        return 2;
    }
    // Creating the items needs a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);

    CSystemCtrl::registerItemTypes();
    const Export exports[] = {{"Label", 2, 0, "Label", &CDrawText::staticMetaObject},
                              {"LabelInput", 2, 0, "LabelInput", &CDrawTextInput::staticMetaObject}};
    QQmlEngine engine;
    for (const Export& e : exports) {
        if (!registrationMatches(engine, e))
            return 1;
    }

    for (const Export& e : exports) {
        // The item with the shared painted-text base, which ends at Qt Quick's own type.
        QList<const QMetaObject*> classes;
        for (const QMetaObject* m = e.meta; m && m != &QQuickPaintedItem::staticMetaObject; m = m->superClass())
            classes.prepend(m);
        const QString folder = outDir + QLatin1Char('/') + QString::fromLatin1(e.uri);
        const QString exportName = QStringLiteral("%1/%2 %3.%4").arg(QString::fromLatin1(e.uri), QString::fromLatin1(e.name)).arg(e.major).arg(e.minor);
        if (!QDir().mkpath(folder)
            || !writeFile(folder + QStringLiteral("/qmldir"), QStringLiteral("module %1\ntypeinfo plugins.qmltypes\n").arg(QString::fromLatin1(e.uri)))
            || !writeFile(folder + QStringLiteral("/plugins.qmltypes"), moduleText(classes, {{e.meta, {exportName}}})))
            return 1;
    }
    if (!writeFile(outDir + QStringLiteral("/systemCtrl.qmltypes"), moduleText({&CSystemCtrl::staticMetaObject}, {})))
        return 1;
    return 0;
}
