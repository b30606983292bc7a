// Favourite buttons, media type, unread messages and the car image, as stored in the settings file.
#include <QtTest>

#include "ControllerAccess.h"
#include "VehicleTestSupport.h"
#include "HmiBackUp.h"

namespace {
// Checks that the controller's setters change both what it holds in memory and what
// hmi_system.conf contains. Tests act through the controller and then read the file with the two
// helpers here, so a value that was only kept in memory fails. The controller and the file are
// shared by the slots, so the button tests first put a known list of favourites in place. The last
// test works on real processes instead of the file.
int stored(const char* key)
{
    return storedValue("hmi_system.conf", "system", key, -1);
}
QList<int> storedButtons()
{
    QList<int> values;
    // The list index equals the button index, favoBtn0 to favoBtn7. The temporary key lives until
    // the end of the statement, so its constData pointer is valid throughout the call.
    for (int i = 0; i < 8; ++i)
        values << stored(QByteArray("favoBtn").append(QByteArray::number(i)).constData());
    return values;
}
} // namespace

class TestFavourite : public QObject
{
    Q_OBJECT
    CSystemCtrl* ctrl = nullptr;

private slots:
    void initTestCase()
    {
        ctrl = SystemCtrlTestAccess::controller();
        QVERIFY(ctrl);
        QCOMPARE(SystemCtrlTestAccess().favourites(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
    }

    // An assignment takes three calls in this order: setbtnnumber picks the button, counted from
    // 0, setfavouritenumber gives the favourite, and getfavouritevalue carries it out.
    void assignment()
    {
        // This changes the list in memory only. The file check after assigning 9 also finds 3, 5
        // and 7, so a change saves all eight buttons.
        SystemCtrlTestAccess().favourites() = QStringList{"3", "5", "0", "0", "7", "0", "0", "0"};
        QSignalSpy over(ctrl, SIGNAL(systemFavoChangeOver()));
        ctrl->setbtnnumber(2);
        ctrl->setfavouritenumber(5); // already on button 1
        ctrl->getfavouritevalue();
        QCOMPARE(over.count(), 0);
        QCOMPARE(SystemCtrlTestAccess().favourites().at(2), QString("0"));
        ctrl->setfavouritenumber(9);
        ctrl->getfavouritevalue();
        QCOMPARE(over.count(), 1);
        QCOMPARE(storedButtons(), (QList<int>{3, 5, 9, 0, 7, 0, 0, 0}));
        ctrl->setfavouritenumber(0); // empties the button even though others are empty too
        ctrl->getfavouritevalue();
        QCOMPARE(storedButtons(), (QList<int>{3, 5, 0, 0, 7, 0, 0, 0}));
        // Index 8 is past the last button, 7, so nothing is assigned and the signal count stays at
        // 2.
        ctrl->setbtnnumber(8);
        ctrl->setfavouritenumber(4);
        ctrl->getfavouritevalue();
        QCOMPARE(over.count(), 2);
        // Index 4 holds favourite 7. An index past the buttons, 9, comes back as 9.
        QCOMPARE(ctrl->btnumberselect(4), 7);
        QCOMPARE(ctrl->btnumberselect(9), 9);
    }

    void moves()
    {
        SystemCtrlTestAccess().favourites() = QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
        QSignalSpy over(ctrl, SIGNAL(systemFavoChangeOver()));
        // The entry is taken out of place 0 and put in at place 7, so the seven others each move
        // up by one; it is not a swap.
        ctrl->systemCtrlFavoIconChange(0, 7);
        QCOMPARE(SystemCtrlTestAccess().favourites(), (QStringList{"2", "3", "4", "5", "6", "7", "8", "1"}));
        QCOMPARE(storedButtons(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 1}));
        // Place 8 does not exist, so the order stays the same, yet the change signal is still
        // emitted.
        ctrl->systemCtrlFavoIconChange(8, 1);
        QCOMPARE(over.count(), 2);
        QCOMPARE(SystemCtrlTestAccess().favourites(), (QStringList{"2", "3", "4", "5", "6", "7", "8", "1"}));
    }

    void mediaTypeIsReReadFromTheFile()
    {
        QSignalSpy changed(ctrl, SIGNAL(mediaTypeChanged(int)));
        ctrl->setProperty("mediaType", 4);
        QCOMPARE(changed.takeFirst().first().toInt(), 4);
        QCOMPARE(stored("m_mediaType"), 4);
        // The file is changed behind the controller's back, so only a getter that reads the file
        // again can return 6 instead of 4.
        _io_conf_inst_t* inst = nullptr;
        CHmiBackUp::openConfigFile(&inst, "hmi_system.conf", "");
        CHmiBackUp::setIntegerValue(inst, "system", "m_mediaType", 6);
        CHmiBackUp::ConfigFileRelease(inst);
        QCOMPARE(ctrl->getMediaType(), 6);
    }

    void unreadMessages()
    {
        QSignalSpy changed(ctrl, SIGNAL(unReadMsgNumChanged()));
        // True sets the count to 0 and false adds one. Each call emits the signal, even a reset,
        // which makes 1 + 3 + 1 = 5.
        ctrl->changUnReadMsgNum(true);
        for (int i = 0; i < 3; ++i)
            ctrl->changUnReadMsgNum(false);
        QCOMPARE(ctrl->property("unReadMsgNum").toInt(), 3);
        QCOMPARE(stored("m_UnReadMsgNum"), 3);
        ctrl->changUnReadMsgNum(true);
        QCOMPARE(ctrl->getUnReadMsgNum(), 0);
        QCOMPARE(stored("m_UnReadMsgNum"), 0);
        QCOMPARE(changed.count(), 5);
    }

    void carImageTakesEffectNextStart()
    {
        const int atStart = ctrl->getCarimgstate();
        // The new value goes to the file while the getter keeps returning the old one. Adding 2
        // ensures that the two differ.
        QVERIFY(QMetaObject::invokeMethod(ctrl, "setCarimgstate", Q_ARG(int, atStart + 2)));
        QCOMPARE(ctrl->getCarimgstate(), atStart);
        QCOMPARE(stored("carimg"), atStart + 2);
    }

    // Every process named gplay ends; a process whose name only starts with it does not.
    void killsEveryGplay()
    {
        const QDir work(qEnvironmentVariable("HMI_TEST_WORK"));
        QVERIFY(QDir().mkpath(work.path()));
        const QString sleepBinary = QStandardPaths::findExecutable("sleep");
        QVERIFY(!sleepBinary.isEmpty());
        // Each player gets its own folder: the link must stay in place until its process runs.
        int players = 0;
        // A program started through a symbolic link runs under the link's name, so sleep shows up
        // as gplay or gplayer. Its 30 seconds far outlast the 5-second waits below.
        auto player = [&](const QString& name) {
            const QString folder = work.filePath(QStringLiteral("player%1").arg(++players));
            QDir().mkpath(folder);
            const QString link = QDir(folder).filePath(name);
            // QFile::link does not overwrite, so a link left by an earlier run has to go first.
            QFile::remove(link);
            QFile::link(sleepBinary, link);
            auto* process = new QProcess(this);
            process->start(link, {"30"});
            return process;
        };
        QProcess* first = player("gplay");
        QProcess* second = player("gplay");
        QProcess* other = player("gplayer");
        // The processes must be running under their new names before the kill looks for them.
        for (QProcess* p : {first, second, other})
            QVERIFY(p->waitForStarted());
        ctrl->systemCtrlKillgplayPro();
        for (QProcess* p : {first, second}) {
            QVERIFY(p->waitForFinished(5000));
            // QProcess reports an end by signal as CrashExit, which tells a killed player from a
            // sleep that ran out.
            QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(other->state(), QProcess::Running);
        other->kill();
        other->waitForFinished();
    }
};

QTEST_MAIN(TestFavourite)
#include "tst_favourite.moc"
