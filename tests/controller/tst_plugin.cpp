// The plug-in as the host sees it: dlopen of libsystemCtrl.so, CreateAppControl into a real QML
// context, the published interface against its table, and the entry points' lifecycle.
#include <QFile>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>
#include <dlfcn.h>
#include <memory>
#include <vector>

#include "AppControl.h"
#include "VehicleSim.h"

namespace {
using CreateFn = void (*)(void*, const QString&, void (*)(void*, int), void*);
using DestroyFn = void (*)();

// What the host's completion callback saw.
struct CallbackLog {
    // Set by the test before the create call. It stays null where no context is passed, and
    // publishedWhenCalled is then false.
    QQmlContext* context = nullptr;
    QString name;
    int calls = 0;
    QList<int> values;
    bool publishedWhenCalled = false;
};

// Looks the controller up while the callback is still running, because a look after the create
// call could not tell whether publishing came before or after the callback.
void hostCallback(void* arg, int value)
{
    auto* log = static_cast<CallbackLog*>(arg);
    ++log->calls;
    log->values << value;
    log->publishedWhenCalled = log->context && log->context->contextProperty(log->name).value<QObject*>() != nullptr;
}

QString accessName(QMetaMethod::Access access)
{
    switch (access) {
    case QMetaMethod::Private: return QStringLiteral("private");
    case QMetaMethod::Protected: return QStringLiteral("protected");
    case QMetaMethod::Public: return QStringLiteral("public");
    }
    // Reached only for a value outside the enumeration, as the switch covers the named ones.
    return QString();
}

QString kindName(QMetaMethod::MethodType type)
{
    switch (type) {
    case QMetaMethod::Signal: return QStringLiteral("signal");
    case QMetaMethod::Slot: return QStringLiteral("slot");
    case QMetaMethod::Method: return QStringLiteral("method");
    case QMetaMethod::Constructor: return QStringLiteral("constructor");
    }
    return QString();
}

// "kind access return name(type name,...)", the form of controller_interface.txt.
QString describe(const QMetaMethod& method)
{
    QStringList params;
    const QList<QByteArray> types = method.parameterTypes();
    const QList<QByteArray> names = method.parameterNames();
    // A parameter without a name is written as its type alone, and the commas have no space after
    // them. A public slot void f(int a, bool) becomes "slot public void f(int a,bool)", and the
    // table must use the same spacing.
    for (int i = 0; i < types.size(); ++i)
        params << QString::fromLatin1(types.at(i) + (names.at(i).isEmpty() ? QByteArray() : " " + names.at(i)));
    return QStringLiteral("%1 %2 %3 %4(%5)")
        .arg(kindName(method.methodType()), accessName(method.access()), QString::fromLatin1(method.typeName()),
             QString::fromLatin1(method.name()), params.join(','));
}

// Warnings of failed string-based connections, collected while the controller is constructed.
QStringList g_connectWarnings;
// Kept so that messages still reach the handler that was active before, and so that it can be put
// back after the create call.
QtMessageHandler g_previousHandler = nullptr;

// A string-based connect with a wrong signature still compiles and only logs a warning at run
// time, so the message text is the way to notice it. Each message is also passed on to the earlier
// handler.
void collectConnectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QObject::connect")))
        g_connectWarnings << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Returns the table's entries without blank lines and # comments. A file that cannot be opened
// gives an empty list, which the size check in the caller then reports.
QStringList expectedInterface()
{
    QFile file(QStringLiteral(CONTROLLER_INTERFACE_TABLE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << line;
    }
    return lines;
}
} // namespace

// Qt Test runs these slots in the order they are declared, and the order matters: the first test
// creates the controller that the later ones look up, and the destroy entry point comes last.
class TestPlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Let the services deliver what is pending before the process goes down.
    void cleanupTestCase() { VehicleSim::instance().waitIdle(); }
    void createPublishesOnceRunningServicesRegisteredAtOnce();
    void publishedInterfaceMatchesTable();
    void propertiesMatchTable();
    void secondCreateReusesController();
    void createWithoutContextStillCallsBack();
    void doActionHasNoEffect();
    void qmlTypesRegistered();
    void destroyDoesNothing();

private:
    // Goes through the QML context each time, as the host's QML does, and gives null when nothing
    // is published under that name.
    QObject* controller() const { return m_context->contextProperty(QStringLiteral("systemCtrl")).value<QObject*>(); }

    QQmlEngine m_engine;
    // The root context belongs to m_engine and must not be deleted here.
    QQmlContext* m_context = nullptr;
    CreateFn m_create = nullptr;
    DestroyFn m_destroy = nullptr;
    // A member and not a local, because the plug-in is given its address and a later test checks
    // that no second call has arrived in it.
    CallbackLog m_firstLog;
};

void TestPlugin::initTestCase()
{
    m_context = m_engine.rootContext();
    // RTLD_NOW resolves the undefined functions at load time, so a missing one fails here and not
    // in the middle of a test. The handle is never closed, which keeps the plug-in's code loaded
    // as long as its controller exists.
    void* handle = dlopen(SYSTEMCTRL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle, dlerror());
    // dlsym returns a bare address, so the compiler cannot check this cast. CreateFn has to be
    // kept equal to the exported function by hand.
    m_create = reinterpret_cast<CreateFn>(dlsym(handle, "CreateAppControl"));
    m_destroy = reinterpret_cast<DestroyFn>(dlsym(handle, "DestroyAppControl"));
    QVERIFY(m_create);
    QVERIFY(m_destroy);
    VehicleSim::instance().reset();
}

// All four services already running: registered synchronously inside CreateAppControl, nothing
// started; the callback comes once, with 1, after the controller was published.
void TestPlugin::createPublishesOnceRunningServicesRegisteredAtOnce()
{
    VehicleSim& sim = VehicleSim::instance();
    for (const char* proc : {"core-app-service", "app-sound", "app-source", "app-common"})
        sim.setProcessState(proc, vehiclesim::ProcState::Running);
    sim.clearRequests();

    m_firstLog.context = m_context;
    m_firstLog.name = QStringLiteral("systemCtrl");
    // The handler is in place only during the create call, so warnings from elsewhere do not count
    // as failed wiring.
    g_previousHandler = qInstallMessageHandler(collectConnectWarnings);
    m_create(m_context, m_firstLog.name, hostCallback, &m_firstLog);
    qInstallMessageHandler(g_previousHandler);
    // Every signal of the wiring and every timer found its receiver.
    QVERIFY2(g_connectWarnings.isEmpty(), qPrintable(g_connectWarnings.join("; ")));

    // No event loop has run since the create call, so the callback must have come from inside it.
    QCOMPARE(m_firstLog.calls, 1);
    QCOMPARE(m_firstLog.values, QList<int>{1});
    QVERIFY(m_firstLog.publishedWhenCalled);
    QVERIFY(controller());

    const vehiclesim::Registrations reg = sim.state().registrations;
    QVERIFY(reg.power);
    QVERIFY(reg.source);
    QVERIFY(!reg.sound.empty());
    QVERIFY(!reg.common.empty());
    std::string line;
    // A wait of 0 ms only looks at what is already recorded, and there must be no start request.
    QVERIFY(!sim.waitForRequest("kiv_cas_start_proc_async", std::chrono::milliseconds(0), &line));
    QCOMPARE(controller()->property("appProcessAllComplete").toBool(), false);
}

void TestPlugin::publishedInterfaceMatchesTable()
{
    QObject* object = controller();
    QVERIFY(object);
    // The concrete class is not known here, so everything is read from the meta object at run
    // time.
    const QMetaObject* meta = object->metaObject();
    // The host base adds nothing to what QML sees.
    QCOMPARE(meta->superClass()->methodCount(), QObject::staticMetaObject.methodCount());
    QCOMPARE(meta->superClass()->propertyCount(), QObject::staticMetaObject.propertyCount());

    QStringList actual;
    // Starting at the offset leaves out the methods inherited from the base classes.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        actual << describe(meta->method(i));
    const QStringList expected = expectedInterface();
    // The table is checked first, 395 entries in all, so that a short or unread table fails here
    // and not as a long list of differences.
    QCOMPARE(expected.size(), 152 + 39 + 204);

    QStringList missing;
    for (const QString& line : expected)
        if (!actual.contains(line))
            missing << line;
    // The search runs in both directions, so a new method without a table entry fails just as a
    // removed one does.
    QStringList extra;
    for (const QString& line : actual)
        if (!expected.contains(line))
            extra << line;
    QVERIFY2(missing.isEmpty(), qPrintable("missing: " + missing.join("; ")));
    QVERIFY2(extra.isEmpty(), qPrintable("not in the interface: " + extra.join("; ")));
    // contains does not see repeated entries. Equal sizes rule out that one list holds a line more
    // often than the other.
    QCOMPARE(actual.size(), expected.size());

    int signalCount = 0, slotCount = 0, methodCount = 0;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        switch (meta->method(i).methodType()) {
        case QMetaMethod::Signal: ++signalCount; break;
        case QMetaMethod::Slot: ++slotCount; break;
        case QMetaMethod::Method: ++methodCount; break;
        default: break;
        }
    }
    QCOMPARE(signalCount, 152);
    QCOMPARE(slotCount, 39);
    QCOMPARE(methodCount, 204);
}

void TestPlugin::propertiesMatchTable()
{
    struct Prop {
        const char* name;
        const char* type;
        bool writable;
        const char* notify;
    };
    // In the order of declaration, since the loop below compares by index. emptyString stands here
    // twice on purpose: the class declares it twice, with different notify signals.
    const Prop expected[] = {
        {"appProcessAllComplete", "bool", false, "allAppProcessSuccessSignals()"},
        {"iVehicleMode", "bool", false, "vehicleModeChanged()"},
        {"iHighTempStatus", "int", false, "highTempStatusChanged(int)"},
        {"iOutsideTemp", "int", false, "outsideTempStatusChanged(int)"},
        {"iMuteStatus", "int", true, "muteStatusChanged(int)"},
        {"emptyString", "QString", false, ""},
        {"volumeVisible", "bool", true, "volumeVisibleChanged(bool)"},
        {"reverseStatus", "bool", true, "reverseStatusChanged(bool)"},
        {"pinyinAlternateList", "QObject*", false, "pinyinAlternateListChanged()"},
        {"pinyinPredictList", "QObject*", false, "pinyinPredictListChanged()"},
        {"handWriteAlternateList", "QObject*", false, "handWriteAlternateListChanged()"},
        {"handWritePredictList", "QObject*", false, "handWritePredictListChanged()"},
        {"style", "QString", false, "styleChanged()"},
        {"styleOld", "QString", false, "styleChanged()"},
        {"color", "int", false, "styleChanged()"},
        {"emptyString", "QString", false, "appLanguageChangOk()"},
        {"iLanguage", "int", false, "appLanguageChangOk()"},
        {"listLanguageChange", "bool", false, "listchange()"},
        {"mediaType", "int", true, "mediaTypeChanged(int)"},
        {"statebarListmode", "QObject*", false, "statebarListmodeChanged()"},
        {"istatebartime", "int", true, "statebartimeChanged()"},
        {"unReadMsgNum", "int", false, "unReadMsgNumChanged()"},
        {"onlineEnableSts", "bool", false, "codingChange()"},
        {"gestureState", "int", true, "gestureStateChangedSignal()"},
    };
    const QMetaObject* meta = controller()->metaObject();
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), int(sizeof(expected) / sizeof(expected[0])));
    for (int i = 0; i < int(sizeof(expected) / sizeof(expected[0])); ++i) {
        const QMetaProperty property = meta->property(meta->propertyOffset() + i);
        const Prop& want = expected[i];
        QCOMPARE(property.name(), want.name);
        QCOMPARE(property.typeName(), want.type);
        QVERIFY(property.isReadable());
        QCOMPARE(property.isWritable(), want.writable);
        // A property without a notify signal gives an invalid method with an empty signature,
        // which is what the empty table entry matches.
        QCOMPARE(property.notifySignal().methodSignature(), QByteArray(want.notify));
    }
    // Lookups by name find the last declaration: the one QML re-reads on appLanguageChangOk().
    const QMetaProperty empty = meta->property(meta->indexOfProperty("emptyString"));
    QCOMPARE(empty.notifySignal().methodSignature(), QByteArray("appLanguageChangOk()"));
    QCOMPARE(controller()->property("emptyString").toString(), QString());
}

// Same controller under a second name; startApp runs again (the services are re-checked);
// one callback with 1 per call.
void TestPlugin::secondCreateReusesController()
{
    QObject* first = controller();
    VehicleSim& sim = VehicleSim::instance();
    // Only the requests of the second create call may be counted below.
    sim.clearRequests();

    CallbackLog log;
    log.context = m_context;
    log.name = QStringLiteral("systemCtrlAgain");
    m_create(m_context, log.name, hostCallback, &log);

    QCOMPARE(log.calls, 1);
    QCOMPARE(log.values, QList<int>{1});
    QVERIFY(log.publishedWhenCalled);
    QCOMPARE(m_context->contextProperty(log.name).value<QObject*>(), first);
    // The first callback must not be called again when the controller is used a second time.
    QCOMPARE(m_firstLog.calls, 1);
    int checks = 0;
    for (const std::string& request : sim.requests())
        if (request.rfind("kiv_cas_get_proc_state", 0) == 0)
            ++checks;
    // One state query for each of the four service processes.
    QCOMPARE(checks, 4);
}

void TestPlugin::createWithoutContextStillCallsBack()
{
    CallbackLog log;
    m_create(nullptr, QStringLiteral("nowhere"), hostCallback, &log);
    QCOMPARE(log.calls, 1);
    // The published flag is not checked here, because there is no context to look the name up in.
    QCOMPARE(log.values, QList<int>{1});
    // No callback at all must not crash either.
    m_create(m_context, QStringLiteral("systemCtrl"), nullptr, nullptr);
    QVERIFY(controller());
}

void TestPlugin::doActionHasNoEffect()
{
    // What the earlier registrations set off (the sources' power-on) arrives first, not in the spies.
    QVERIFY(VehicleSim::instance().waitIdle());
    QCoreApplication::processEvents();
    QObject* object = controller();
    const QMetaObject* meta = object->metaObject();
    // Held by pointer, because a QSignalSpy cannot be copied or moved into the vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The leading "2" is what the SIGNAL macro puts before a signature. It has to be added by
        // hand for a signature that is only known at run time.
        if (method.methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(object, ("2" + method.methodSignature()).constData()));
    }
    QVariantList before;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        before << meta->property(i).read(object);

    // This cast is not checked at run time and relies on the controller being derived from
    // CAppControl.
    auto* appControl = static_cast<CAppControl*>(object);
    for (int action : {0, 1, -1, 255, 100000})
        appControl->doAction(action);
    QCoreApplication::processEvents();

    for (const auto& spy : spies)
        QCOMPARE(spy->count(), 0);
    // The list starts at 0 and the property index at the offset, hence the subtraction.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        QCOMPARE(meta->property(i).read(object), before.at(i - meta->propertyOffset()));
}

// QML type registration holds for the whole process, so types registered by the plug-in can be
// used in this test's own engine. create returns null on a failed import, and the component's
// error text then explains why.
void TestPlugin::qmlTypesRegistered()
{
    for (const char* source : {"import QtQuick 2.0\nimport Label 2.0\nLabel {}\n",
                               "import QtQuick 2.0\nimport LabelInput 2.0\nLabelInput {}\n"}) {
        QQmlComponent component(&m_engine);
        component.setData(source, QUrl());
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
    }
}

void TestPlugin::destroyDoesNothing()
{
    QObject* object = controller();
    m_destroy();
    // The controller must still be published and answer a property read after the destroy call, so
    // the host's QML can go on using it.
    QCOMPARE(controller(), object);
    QCOMPARE(object->property("emptyString").toString(), QString());
}

// Written out because the test object holds a QQmlEngine, which needs an application object before
// it is constructed. The reverse order at the end destroys the engine first.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestPlugin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plugin.moc"
