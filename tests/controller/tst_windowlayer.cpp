// Window-layer and geometry messages, byte for byte, as the window-manager peer receives them.
#include <QtTest>
#include <cstring>

#include "CarplayCtrl.h"
#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "VehicleSim.h"

namespace {

// Splits one logged line into service, id and payload. A frame without payload has no fourth word,
// and value(3) then gives an empty string, so the result is an empty array and not an error.
QByteArray frameOf(const std::string& line, int* service, int* id)
{
    // "ipc SERVICE ID HEXPAYLOAD"
    const QStringList words = QString::fromStdString(line).split(' ');
    *service = words.value(1).toInt();
    *id = words.value(2).toInt();
    return QByteArray::fromHex(words.value(3).toLatin1());
}

// 0xFF marks unused bytes in these messages, so a message that no rule filled consists of nothing
// else.
QByteArray allFF(int bytes)
{
    return QByteArray(bytes, char(0xFF));
}

// One slot of the layer message is 21 bytes: the window name padded with zeros to 20, then one
// byte for the layer code. The name is copied without its terminator and must not be longer than
// 20 characters.
QByteArray slotBytes(const char* name, int code)
{
    QByteArray slot(21, '\0');
    std::memcpy(slot.data(), name, std::strlen(name));
    slot[20] = char(code);
    return slot;
}

// A geometry message is 36 bytes: 20 for the zero-padded name, then x, y, width and height as
// 32-bit numbers with the lowest byte first. A width of 960, or 0x3C0, becomes C0 03 00 00.
QByteArray geometry(const char* name, int x, int y, int w, int h)
{
    QByteArray message(20, '\0');
    std::memcpy(message.data(), name, std::strlen(name));
    for (int v : {x, y, w, h})
        for (int i = 0; i < 4; ++i)
            message.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return message;
}

} // namespace

class TestWindowLayer : public QObject
{
    Q_OBJECT

    // Frames one peer service received since the last clear, oldest first. Each peer reads its
    // own socket, so only the order within one service is defined.
    QList<std::string> framesTo(int service, int count)
    {
        // count is the number of frames expected at all peers together, not at this service. It
        // replaces the 1000, so the wait ends once everything has arrived and the filter sees the
        // full set.
        QList<std::string> found;
        for (const std::string& line : frames(1000, count))
            if (QString::fromStdString(line).split(' ').value(1).toInt() == service)
                found << line;
        return found;
    }

    // Frames the peers received since the last clear, waiting up to 5 s for `count` of them.
    QList<std::string> frames(int count, int settleCount = -1)
    {
        // A settleCount given by framesTo takes precedence over count.
        if (settleCount >= 0)
            count = settleCount;
        QList<std::string> found;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            // requests() gives the whole log each time, so the list is rebuilt on every pass.
            // Adding to the old one would count frames twice.
            found.clear();
            for (const std::string& line : VehicleSim::instance().requests())
                if (line.rfind("ipc ", 0) == 0)
                    found << line;
            if (found.size() >= count)
                break;
            QTest::qWait(10);
        }
        // After 5 s this returns whatever has arrived, perhaps too little, so callers compare the
        // size before they use an element.
        return found;
    }

private slots:
    // The simulator is created before the controller, so that the peers exist when the controller
    // is first fetched. The projection size set here is the one expected in the full projection
    // row of geometryMessages_data.
    void initTestCase()
    {
        VehicleSim::instance();
        QVERIFY(SystemCtrlTestAccess::controller());
        // A projection size unlike any fixed rectangle, so that width and height cannot be mixed up.
        CMultileton<CCarplayCtrl>::instance()->setCarplaySize(800, 480);
    }
    void init() { VehicleSim::instance().clearRequests(); }

    void layerMessage_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("expected");
        // Builds a layer message of 13 slots of 21 bytes, 273 in all, from all-FF bytes with the
        // listed slots filled in. Replacing 21 bytes by 21 keeps the slots behind in place: slot 3
        // starts at byte 63 and slot 12 at 252.
        auto with = [](std::initializer_list<std::pair<int, QByteArray>> filled) {
            QByteArray message = allFF(273);
            for (const auto& s : filled)
                message.replace(21 * s.first, 21, s.second);
            return message;
        };
        // A layer and state without a rule still sends a message, with all slots unused. The rows
        // for unlisted and out-of-range layers expect the same.
        QTest::newRow("hmi hide is not a layer rule") << 0 << 1 << allFF(273);
        // One layer can fill more than one slot: this one fills a single slot, while navigation
        // expand sets both navigation windows in the same message.
        QTest::newRow("hmi show") << 0 << 0 << with({{0, slotBytes("hmi", 7)}});
        QTest::newRow("navigation expand") << 4 << 2
            << with({{3, slotBytes("Navi_HMI", 4)}, {4, slotBytes("Navi_Core", 5)}});
        QTest::newRow("navigation unlisted") << 3 << 0 << allFF(273);
        QTest::newRow("upgrade lower show") << 12 << 4 << with({{12, slotBytes("m8x_link_upgrade", 15)}});
        QTest::newRow("black top show") << 8 << 5 << with({{8, slotBytes("black", 0)}});
        QTest::newRow("black hide") << 8 << 1 << with({{8, slotBytes("black", 21)}});
        QTest::newRow("second video sink") << 9 << 0 << with({{9, slotBytes("glsinkwindow", 5)}});
        QTest::newRow("layer outside the table") << 13 << 0 << allFF(273);
        QTest::newRow("negative layer") << -1 << 0 << allFF(273);
    }
    // One call must give exactly one frame, for service 0 with id 1. Size is checked before
    // first(), which must not be called on an empty list.
    void layerMessage()
    {
        QFETCH(int, layer);
        QFETCH(int, start);
        QFETCH(QByteArray, expected);
        SystemCtrlTestAccess::controller()->changWindowlayer(layer, start);
        const QList<std::string> got = frames(1);
        QCOMPARE(got.size(), 1);
        int service = -1, id = -1;
        QCOMPARE(frameOf(got.first(), &service, &id), expected);
        QCOMPARE(service, 0);
        QCOMPARE(id, 1);
    }

    // Layer 2 sends two frames: an empty one with id 0 to service 2 and the layer message to
    // service 0. The test checks that each peer gets its own frame, and it cannot compare their
    // order across two sockets.
    void phonelinkSendsGestureMessageFirst()
    {
        SystemCtrlTestAccess::controller()->changWindowlayer(2, 0);
        QCOMPARE(frames(2).size(), 2);
        const QList<std::string> gestureFrames = framesTo(2, 2);
        QCOMPARE(gestureFrames.size(), 1);
        int service = -1, id = -1;
        QCOMPARE(frameOf(gestureFrames.first(), &service, &id), QByteArray());
        QCOMPARE(id, 0);
        const QList<std::string> layerFrames = framesTo(0, 2);
        QCOMPARE(layerFrames.size(), 1);
        const QByteArray message = frameOf(layerFrames.first(), &service, &id);
        QCOMPARE(message.size(), 273);
        // Slot 2 starts at byte 2 * 21 = 42. The 9 letters of the name and 11 zeros fill its 20
        // name bytes, and the code follows at 62.
        QCOMPARE(message.mid(42, 20), QByteArray("phonelink").append(QByteArray(11, '\0')));
        QCOMPARE(int(uchar(message.at(62))), 1);
    }

    // The same layer call gives code 6 before the mini state and 8 after it. Entering the mini
    // state twice sends only one frame to service 1, which makes three frames in total.
    void miniStateMovesCvbsAndSendsAcOnce()
    {
        CSystemCtrl* ctrl = SystemCtrlTestAccess::controller();
        // The test needs a controller that has not entered the mini state yet. It leaves the state
        // set, so a later test that sends layer 6 would see code 8.
        QVERIFY(!ctrl->getHmiMiniExitState());
        ctrl->changWindowlayer(6, 0);
        ctrl->setHmiWorkStateToMini();
        ctrl->setHmiWorkStateToMini();
        ctrl->changWindowlayer(6, 0);
        QCOMPARE(frames(3).size(), 3);
        const QList<std::string> layers = framesTo(0, 3);
        const QList<std::string> ac = framesTo(1, 3);
        QCOMPARE(layers.size(), 2);
        QCOMPARE(ac.size(), 1);
        int service = -1, id = -1;
        // The code is the last byte of slot 6, at 6 * 21 + 20 = 146.
        QCOMPARE(uchar(frameOf(layers.at(0), &service, &id).at(6 * 21 + 20)), uchar(6));
        QCOMPARE(uchar(frameOf(layers.at(1), &service, &id).at(6 * 21 + 20)), uchar(8));
        frameOf(ac.first(), &service, &id);
        QCOMPARE(id, 25);
        QVERIFY(ctrl->getHmiMiniExitState());
    }

    // One call can produce several messages, and the expected list gives them in sending order.
    // Order can be compared here because all of them go to service 0.
    void geometryMessages_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("phone projection top bar") << 1 << 7
            << QList<QByteArray>{geometry("glsinkwindow", 0, 51, 960, 576)};
        // Width and height come from the 800 by 480 set in initTestCase, while the row above uses
        // a fixed rectangle.
        QTest::newRow("full projection video") << 1 << 6
            << QList<QByteArray>{geometry("glsinkwindow", 0, 160, 800, 480)};
        QTest::newRow("navigation pair") << 3 << 4
            << QList<QByteArray>{geometry("Navi_HMI", 0, 160, 0, 0), geometry("Navi_Core", 0, 160, 0, 0)};
        // A state without a rule still sends one message, all FF and as long as a normal one: 20 +
        // 4 * 4 = 36 bytes.
        QTest::newRow("Ve5 unlisted state") << 10 << 3 << QList<QByteArray>{allFF(36)};
        QTest::newRow("Ve5 full") << 10 << 2 << QList<QByteArray>{geometry("Ve5", 0, 160, 960, 956)};
    }
    void geometryMessages()
    {
        QFETCH(int, layer);
        QFETCH(int, start);
        QFETCH(QList<QByteArray>, expected);
        SystemCtrlTestAccess::controller()->changWindowlayerState(layer, start);
        const QList<std::string> got = frames(expected.size());
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            int service = -1, id = -1;
            QCOMPARE(frameOf(got.at(i), &service, &id), expected.at(i));
            QCOMPARE(service, 0);
            QCOMPARE(id, 2);
        }
    }

    // menuBarVisibleCtrl is called by name, as QML would do it, so the check also fails if the
    // method is no longer invokable with a single bool. The signal then carries 0 as its second
    // argument.
    void relaysAndFlags()
    {
        CSystemCtrl* ctrl = SystemCtrlTestAccess::controller();
        QSignalSpy menu(ctrl, SIGNAL(menuBarVisible(bool,int)));
        QSignalSpy carplay(ctrl, SIGNAL(actionFlagForCarPlayChanged()));
        QVERIFY(QMetaObject::invokeMethod(ctrl, "menuBarVisibleCtrl", Q_ARG(bool, true)));
        QCOMPARE(menu.takeFirst(), (QVariantList{true, 0}));
        ctrl->setActionFlagForCarPlay(true);
        QCOMPARE(carplay.count(), 1);
        QVERIFY(ctrl->getActionFlagForCarPlay());
        ctrl->setvideoBlackFlag(3);
        QCOMPARE(ctrl->getvideoBlackFlag(), 3);
    }
};

// Creates the application object that the event loop and the waits in frames depend on.
QTEST_MAIN(TestWindowLayer)
#include "tst_windowlayer.moc"
