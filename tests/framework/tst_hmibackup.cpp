// Settings files: defaults, round trips, corrupt or unreadable files, and durability when the
// writer dies in the middle of a write.
#include "HmiBackUp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

const char* const SystemDefaults =
    "[system]\nm_language = 2\nm_UnReadMsgNum = 0\nfavoBtn0 = 0\ncarimg = 0\nm_mediaType = 0\n";
const char* const DiagDefaults = "[diag]\nm_mduUpdateFlag = 0\nm_onlineESwitch =1\nm_vrSet = 1\n";
// No header, and a last line of one blank without a newline: the key must still be found from
// section "setup", and a write must not add [setup].
const char* const SettingDefaults = "m_hourMode = 1\n ";
const int WriterKeys = 300;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here leaves only this helper: the test is marked failed, but its body runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// One access: open, read one key, release. Returns the value, or `initial` if unreadable.
int readOne(const char* file, const char* defaults, const char* section, const char* key, int initial)
{
    _io_conf_inst_t* inst = nullptr;
    CHmiBackUp::openConfigFile(&inst, file, defaults);
    // A key that is not found leaves `value` untouched, which is how `initial` reaches the caller.
    // Tests pass a number they do not expect to find stored.
    int value = initial;
    CHmiBackUp::getIntegerValue(inst, section, key, &value);
    CHmiBackUp::ConfigFileRelease(inst);
    return value;
}

// Only the release tells whether the value was stored, so its result is returned and that of
// setIntegerValue is dropped.
int writeOne(const char* file, const char* defaults, const char* section, const char* key, int value)
{
    _io_conf_inst_t* inst = nullptr;
    CHmiBackUp::openConfigFile(&inst, file, defaults);
    CHmiBackUp::setIntegerValue(inst, section, key, value);
    return CHmiBackUp::ConfigFileRelease(inst);
}

// Child process of the durability test: rewrites every key with a new generation, forever,
// and tells each finished write on stdout.
int runWriter()
{
    for (int generation = 1;; ++generation) {
        _io_conf_inst_t* inst = nullptr;
        CHmiBackUp::openConfigFile(&inst, "torn.conf", "[big]\n");
        for (int k = 0; k < WriterKeys; ++k)
            CHmiBackUp::setIntegerValue(inst, "big", QByteArray("key" + QByteArray::number(k)).constData(), generation);
        CHmiBackUp::ConfigFileRelease(inst);
        // Printed only after the release, so a number the parent has read stands for a stored
        // file. stdout is a pipe here and is buffered, hence the flush: without it the parent
        // would wait for lines that still sit in this process.
        std::printf("%d\n", generation);
        std::fflush(stdout);
    }
}

} // namespace

class TestHmiBackUp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaults_data();
    void defaults();
    void roundTrip_data();
    void roundTrip();
    void keepsOtherLines();
    void unchangedValueNotRewritten();
    void corruptLinesDropped_data();
    void corruptLinesDropped();
    void unreadableFileReadsAsDefault();
    void refusesPathsAndBadNames();
    void killedWriterNeverLeavesTornFile();

private:
    QString m_dir;
};

void TestHmiBackUp::init()
{
    m_dir = qEnvironmentVariable("HMI_SETTINGS_DIR");
    // The check must come first: QDir takes an empty path as the working directory, which would
    // then be deleted. The folder is not made again here, so a test that writes files itself calls
    // mkpath, while writes through CHmiBackUp are expected to create it.
    QVERIFY(!m_dir.isEmpty());
    QDir(m_dir).removeRecursively();
}

void TestHmiBackUp::defaults_data()
{
    QTest::addColumn<QString>("defaults");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("section key") << SystemDefaults << "system" << "m_language" << 2;
    QTest::newRow("no blank before value") << DiagDefaults << "diag" << "m_onlineESwitch" << 1;
    QTest::newRow("headerless default read from a named section") << SettingDefaults << "setup" << "m_hourMode" << 1;
    // -7 is the value `defaults` passes in; getting it back shows that the lookup left the
    // caller's variable alone.
    QTest::newRow("missing key keeps value") << SystemDefaults << "system" << "m_reqACCOFFsource" << -7;
    QTest::newRow("key of another section keeps value") << SystemDefaults << "diag" << "m_language" << -7;
}

void TestHmiBackUp::defaults()
{
    QFETCH(QString, defaults);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, expected);
    const QByteArray text = defaults.toUtf8();
    QCOMPARE(readOne("never_written.conf", text.constData(), qPrintable(section), qPrintable(key), -7), expected);
    QVERIFY2(!QFile::exists(m_dir + "/never_written.conf"), "a read must not create the file");
}

void TestHmiBackUp::roundTrip_data()
{
    QTest::addColumn<QString>("defaults");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::newRow("existing key") << SystemDefaults << "system" << "m_language" << 5;
    QTest::newRow("new key") << SystemDefaults << "system" << "m_reqACCOFFsource" << 12;
    QTest::newRow("new section") << SystemDefaults << "hmi_mini_get_data.conf" << "m_language" << 3;
    QTest::newRow("headerless") << SettingDefaults << "setup" << "m_hourMode" << 0;
    // The lowest int, written as a subtraction because 2147483648 alone does not fit an int.
    QTest::newRow("negative") << DiagDefaults << "diag" << "m_vrSet" << -2147483647 - 1;
}

void TestHmiBackUp::roundTrip()
{
    QFETCH(QString, defaults);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, value);
    const QByteArray text = defaults.toUtf8();
    QCOMPARE(writeOne("round.conf", text.constData(), qPrintable(section), qPrintable(key), value), 0);
    // 99 is in no row, so a failed read cannot pass for a stored value.
    QCOMPARE(readOne("round.conf", text.constData(), qPrintable(section), qPrintable(key), 99), value);
    // The stored file is itself a settings file that serves the other default keys.
    const QByteArray stored = readFile(m_dir + "/round.conf");
    QVERIFY(stored.contains(key.toUtf8() + " = " + QByteArray::number(value)));
    if (section == "setup")
        QVERIFY2(!stored.contains("[setup]"), stored.constData());
}

void TestHmiBackUp::keepsOtherLines()
{
    writeOne("keep.conf", DiagDefaults, "diag", "m_mduUpdateFlag", 1);
    // The first write stores the defaults with one value changed; the other lines keep their exact
    // text, "=1" included. Once m_onlineESwitch is itself set, further down, its line takes the
    // "key = value" form.
    QCOMPARE(readFile(m_dir + "/keep.conf"), QByteArray("[diag]\nm_mduUpdateFlag = 1\nm_onlineESwitch =1\nm_vrSet = 1\n"));
    // Several writes in one access, stored together at the release.
    _io_conf_inst_t* inst = nullptr;
    CHmiBackUp::openConfigFile(&inst, "keep.conf", DiagDefaults);
    CHmiBackUp::setIntegerValue(inst, "diag", "m_vrSet", 0);
    CHmiBackUp::setIntegerValue(inst, "diag", "m_onlineESwitch", 0);
    int before = -1;
    CHmiBackUp::getIntegerValue(inst, "diag", "m_vrSet", &before);
    QCOMPARE(before, 0);
    QCOMPARE(CHmiBackUp::ConfigFileRelease(inst), 0);
    QCOMPARE(readFile(m_dir + "/keep.conf"), QByteArray("[diag]\nm_mduUpdateFlag = 1\nm_onlineESwitch = 0\nm_vrSet = 0\n"));
}

// Callers store on every event; a value the file already holds costs no write (the inode of an
// atomic rewrite is a new one).
void TestHmiBackUp::unchangedValueNotRewritten()
{
    // Gives 0 while the file does not exist. An atomic rewrite makes the new file while the old
    // one is still there, so the two cannot share an inode.
    const auto inode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(m_dir + "/same.conf").constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    QCOMPARE(writeOne("same.conf", SystemDefaults, "system", "carimg", 0), 0);
    const ino_t first = inode();
    QVERIFY(first != 0); // a default value is still stored once: the file did not exist
    QCOMPARE(writeOne("same.conf", SystemDefaults, "system", "carimg", 0), 0);
    QCOMPARE(inode(), first);
    QCOMPARE(writeOne("same.conf", SystemDefaults, "system", "carimg", 4), 0);
    QVERIFY(inode() != first);
    QCOMPARE(readOne("same.conf", SystemDefaults, "system", "carimg", -1), 4);
}

void TestHmiBackUp::corruptLinesDropped_data()
{
    // The bad line follows key150, so keys on both sides of it must survive. m_language is absent
    // from this file, hence the expected 2 from SystemDefaults.
    QByteArray manyKeys = "[system]\n";
    for (int k = 0; k < WriterKeys; ++k) {
        manyKeys += "key" + QByteArray::number(k) + " = " + QByteArray::number(k) + "\n";
        if (k == WriterKeys / 2)
            manyKeys += "this is not a setting\n";
    }
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("keysKept");
    QTest::newRow("one line without =") << manyKeys << 2 << WriterKeys;
    // The length is given because the text holds zero bytes: its four lines take 9 + 9 + 15 + 9 =
    // 42. The literal is split before ELF because E is a hex digit and would join the escape in
    // front of it.
    QTest::newRow("zero bytes") << QByteArray("\x7f" "ELF\0\0\x01\x02\n[system]\nm_language = 9\nkey0 = 0\n", 42) << 9 << 1;
    QTest::newRow("broken header") << QByteArray("[system\nm_language = 9\n[other]\nx = 1\n") << 2 << 0;
    // 2 << 20 is 2,097,152 bytes of filler. The first two lines are sound, yet a file over the
    // size limit is ignored as a whole, so the default 2 is expected and not 9.
    QTest::newRow("too large") << QByteArray("[system]\nm_language = 9\n") + QByteArray(2 << 20, '#') << 2 << 0;
}

// A damaged line costs that line only: the others keep their values through the next write,
// and the file as found is kept beside it before that write.
void TestHmiBackUp::corruptLinesDropped()
{
    QFETCH(QByteArray, content);
    QFETCH(int, language);
    QFETCH(int, keysKept);
    QDir().mkpath(m_dir);
    const QString path = m_dir + "/hmi_system.conf";
    writeFile(path, content);
    const QRegularExpression warning("hmi_system.conf is (corrupt at line \\d+: .*; that line is dropped|too large)");
    QTest::ignoreMessage(QtWarningMsg, warning);
    QCOMPARE(readOne("hmi_system.conf", SystemDefaults, "system", "m_language", -1), language);
    QVERIFY(!QFile::exists(path + ".bad")); // nothing written yet, nothing moved
    QTest::ignoreMessage(QtWarningMsg, warning);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hmi_system.conf as found kept as .*hmi_system.conf.bad"));
    QCOMPARE(writeOne("hmi_system.conf", SystemDefaults, "system", "carimg", 1), 0);
    QCOMPARE(readFile(path + ".bad"), content);
    QCOMPARE(readOne("hmi_system.conf", SystemDefaults, "system", "carimg", -1), 1);
    QCOMPARE(readOne("hmi_system.conf", SystemDefaults, "system", "m_language", -1), language);
    // Each comparison adds 1 or 0. A missing key reads as -1, which equals no k, so the sum is the
    // number of keys that kept their own value.
    int kept = 0;
    for (int k = 0; k < WriterKeys; ++k)
        kept += readOne("hmi_system.conf", SystemDefaults, "system", QByteArray("key" + QByteArray::number(k)).constData(), -1) == k;
    QCOMPARE(kept, keysKept);
    // The rewritten file is sound: it is kept aside no more.
    QFile::remove(path + ".bad");
    // The value goes from 1 to 0, so a write really takes place; with an unchanged value the file
    // would be left alone and the check below would prove nothing.
    QCOMPARE(writeOne("hmi_system.conf", SystemDefaults, "system", "carimg", 0), 0);
    QVERIFY(!QFile::exists(path + ".bad"));
}

void TestHmiBackUp::unreadableFileReadsAsDefault()
{
    // A folder where the file should be: unreadable, and no write can replace it.
    QVERIFY(QDir().mkpath(m_dir + "/hmi_system.conf"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hmi_system.conf (cannot be read|is corrupt)"));
    QCOMPARE(readOne("hmi_system.conf", SystemDefaults, "system", "m_language", -1), 2);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hmi_system.conf (cannot be read|is corrupt)"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hmi_system.conf not stored"));
    QCOMPARE(writeOne("hmi_system.conf", SystemDefaults, "system", "m_language", 4), -1);
    QVERIFY(QFileInfo(m_dir + "/hmi_system.conf").isDir());
}

void TestHmiBackUp::refusesPathsAndBadNames()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a bare file name"));
    _io_conf_inst_t* inst = nullptr;
    QCOMPARE(CHmiBackUp::openConfigFile(&inst, "../escape.conf", SystemDefaults), -1);
    QVERIFY(inst); // still a usable handle over the defaults
    int value = -1;
    CHmiBackUp::getIntegerValue(inst, "system", "m_language", &value);
    QCOMPARE(value, 2);
    CHmiBackUp::setIntegerValue(inst, "system", "m_language", 3);
    CHmiBackUp::ConfigFileRelease(inst);
    QVERIFY(!QFile::exists(m_dir + "/../escape.conf"));

    // A key that would break the file's syntax is refused; the file keeps its keys.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("settings write refused"));
    // 0 although the key was refused: nothing changed, so the release had nothing to store.
    QCOMPARE(writeOne("names.conf", SystemDefaults, "system", "evil\n[other]\nkey", 1), 0);
    QVERIFY(!QFile::exists(m_dir + "/names.conf"));
    QCOMPARE(CHmiBackUp::getIntegerValue(nullptr, "system", "m_language", &value), -1);
}

void TestHmiBackUp::killedWriterNeverLeavesTornFile()
{
    QDir().mkpath(m_dir);
    const QString path = m_dir + "/torn.conf";
    int generationsSeen = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The test program starts itself, and main sends this argument to runWriter. The child
        // inherits the environment and with it HMI_SETTINGS_DIR, so both work on the same folder.
        writer.start(QCoreApplication::applicationFilePath(), {"--settings-writer"});
        QVERIFY(writer.waitForStarted());
        // Killed once it has finished a few writes, wherever it then is in the next one.
        const int writes = 1 + round % 3;
        int finished = 0;
        while (finished < writes) {
            QVERIFY2(writer.canReadLine() || writer.waitForReadyRead(30000), "the writer never completed a write");
            while (writer.canReadLine()) {
                writer.readLine();
                ++finished;
            }
        }
        // On Unix this is SIGKILL: the writer gets no chance to complete or tidy up anything. The
        // file is read only once the process has gone.
        writer.kill();
        QVERIFY(writer.waitForFinished());
        const QByteArray text = readFile(path);
        const QRegularExpression line("^key(\\d+) = (\\d+)$", QRegularExpression::MultilineOption);
        // Repeats collapse in the sets: a whole file gives 300 different keys and a single
        // generation. A line cut off before its value does not match and is missed in the key
        // count.
        QSet<int> keys;
        QSet<QByteArray> generations;
        for (auto it = line.globalMatch(QString::fromLatin1(text)); it.hasNext();) {
            const auto match = it.next();
            keys.insert(match.captured(1).toInt());
            generations.insert(match.captured(2).toLatin1());
        }
        QVERIFY2(keys.size() == WriterKeys, qPrintable(QString("round %1: %2 of %3 keys").arg(round).arg(keys.size()).arg(WriterKeys)));
        QVERIFY2(generations.size() == 1, "keys of two writes mixed in one file");
        // The file may be newer than `finished`, since a write can be in place before its number
        // is read, but must not be older. Each writer counts from 1 again, and by now it has
        // replaced the previous round's file at least once.
        QVERIFY2(generations.begin()->toInt() >= finished, "a finished write was lost");
        QVERIFY(text.endsWith('\n'));
        ++generationsSeen;
    }
    QCOMPARE(generationsSeen, 12);

    // The next open removes what the killed writers left, and only that: not the temporary of a
    // live writer (it holds the lock), nor names of another form or of another file.
    QDir dir(m_dir);
    // Near misses of names like .torn.conf.tmp-dead01, with six letters or digits after the dash:
    // one too short, one too long, one without the leading dot, one for another file and one with
    // a dot among its six characters.
    const QStringList foreign = {".torn.conf.tmp-short", ".torn.conf.tmp-toolong1", "torn.conf.tmp-abcdef",
                                 ".other.conf.tmp-abcdef", ".torn.conf.tmp-ab.def"};
    for (const QString& name : foreign)
        writeFile(dir.filePath(name), "not ours");
    QVERIFY(dir.mkdir(".torn.conf.tmp-folder"));
    writeFile(dir.filePath(".torn.conf.tmp-dead01"), "left by a dead writer");
    QFile live(dir.filePath(".torn.conf.tmp-live01"));
    QVERIFY(live.open(QIODevice::WriteOnly));
    // An flock belongs to the open file, not to the process, so it also holds against a second
    // open within this same process. `live` must stay open until the folder has been listed.
    QCOMPARE(flock(live.handle(), LOCK_EX), 0);
    // A read is enough to trigger the removal, as that happens on open. Generations start at 1, so
    // a value above 0 comes from the stored file.
    QCOMPARE(readOne("torn.conf", "[big]\n", "big", "key0", -1) > 0, true);
    const QStringList left = dir.entryList({".torn.conf.tmp-*"}, QDir::Files | QDir::Dirs | QDir::Hidden, QDir::Name);
    QCOMPARE(left, QStringList({".torn.conf.tmp-ab.def", ".torn.conf.tmp-folder", ".torn.conf.tmp-live01",
                                ".torn.conf.tmp-short", ".torn.conf.tmp-toolong1"}));
    for (const QString& name : foreign)
        QCOMPARE(readFile(dir.filePath(name)), QByteArray("not ours"));
}

int main(int argc, char** argv)
{
    // Has to come before Qt Test sees the arguments, as it would reject this one; the writer also
    // runs without an application object.
    if (argc == 2 && qstrcmp(argv[1], "--settings-writer") == 0)
        return runWriter();
    QCoreApplication app(argc, argv);
    TestHmiBackUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hmibackup.moc"
