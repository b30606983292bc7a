// The demo HMI end to end, as an HMI developer uses it: the plug-in is created the way the host
// creates it, the host's QML (Main.qml) is shown offscreen, and a scenario goes through the
// simulator's control socket and the QML's buttons: a source switch, the encoder, English
// recognition, a pinyin word and a prediction, Telex, one handwritten character, a language
// change and the reverse camera. Each step checks what the QML shows and keeps a screenshot
// in HMI_TEST_WORK. Any QML warning or error fails the step that caused it.
#include "DemoTranslator.h"
#include "QmlWarningGuard.h"
#include "SimulatorLink.h"
#include "SystemCtrl.h"
#include "ScreenManager.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QScreen>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

void onCreated(void* arg, int result)
{
    *static_cast<int*>(arg) = result;
}

} // namespace

class TestE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void warningScreen();
    void switchSource();
    void encoderAndKeys();
    void englishWord();
    void pinyinCandidates();
    void pinyinWordAndPrediction();
    void vietnameseTelex();
    void handwriting();
    void languageSwitch();
    void handwritingInTheUiLanguage_data();
    void handwritingInTheUiLanguage();
    void reverseGear();
    void favourites();
    void gestures();
    void powerAndVoltage();
    void cleanup();
    void cleanupTestCase();

private:
    QQuickItem* item(const QString& name) const;
    QString text(const QString& name) const;
    void click(const QString& name);
    QStringList sim(const QString& line);
    void shot(const QString& name);
    int count(const QString& listName) const;
    QStringList entries(const QString& listName) const;
    void pick(const QString& listName, const QString& delegatePrefix, int index);
    void typeWord(const QString& letters);

    QmlWarningGuard m_qmlWarnings;
    QQmlApplicationEngine* m_engine = nullptr;
    SimulatorLink* m_sim = nullptr;
    QObject* m_ctrl = nullptr;
    QQuickWindow* m_window = nullptr;
};

// Items are found by objectName among the window's visual children (delegates included); a
// delegate a view has let go of but not yet deleted is out of the window and not found.
static QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root->window())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem* TestE2e::item(const QString& name) const
{
    return findItem(m_window->contentItem(), name);
}

QString TestE2e::text(const QString& name) const
{
    QQuickItem* found = item(name);
    return found ? found->property("text").toString() : QStringLiteral("<no item %1>").arg(name);
}

void TestE2e::click(const QString& name)
{
    QQuickItem* target = item(name);
    QVERIFY2(target, qPrintable("no item " + name));
    QVERIFY2(target->isVisible(), qPrintable(name + " is not visible"));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QCoreApplication::processEvents();
}

QStringList TestE2e::sim(const QString& line)
{
    QSignalSpy replied(m_sim, &SimulatorLink::replied);
    m_sim->send(line);
    if (!replied.wait(10000)) {
        qWarning("no answer to \"%s\"", qPrintable(line));
        return {};
    }
    return replied.first().at(1).toStringList();
}

void TestE2e::shot(const QString& name)
{
    const QString folder = qEnvironmentVariable("HMI_TEST_WORK", QStringLiteral("."));
    QImage frame = m_window->grabWindow();
    // The software renderer offscreen keeps its frame on the screen, not in the window.
    if (frame.isNull() && m_window->screen())
        frame = m_window->screen()->grabWindow(m_window->winId()).toImage();
    QVERIFY(!frame.isNull());
    QVERIFY(frame.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

int TestE2e::count(const QString& listName) const
{
    QQuickItem* list = item(listName);
    return list ? list->property("count").toInt() : -1;
}

// The texts of a candidate list, read from its model (role 257, field0), not from delegates
// that the view may not have created yet.
QStringList TestE2e::entries(const QString& listName) const
{
    QStringList texts;
    QQuickItem* list = item(listName);
    auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
    for (int i = 0; model && i < model->rowCount(); ++i)
        texts << model->data(model->index(i, 0), 257).toString();
    return texts;
}

// Scrolls a candidate into view and touches it.
void TestE2e::pick(const QString& listName, const QString& delegatePrefix, int index)
{
    QQuickItem* list = item(listName);
    QVERIFY(list);
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 4 /* ListView.Contain */));
    const QString name = delegatePrefix + QString::number(index);
    QTRY_VERIFY(item(name) && item(name)->isVisible());
    click(name);
}

void TestE2e::typeWord(const QString& letters)
{
    for (const QChar letter : letters)
        click(QStringLiteral("key_") + letter);
}

void TestE2e::initTestCase()
{
    m_engine = new QQmlApplicationEngine;
    m_qmlWarnings.watch(m_engine);
    int result = 0;
    CreateAppControl(m_engine->rootContext(), QStringLiteral("systemCtrl"), &onCreated, &result);
    QCOMPARE(result, 1);
    m_ctrl = m_engine->rootContext()->contextProperty(QStringLiteral("systemCtrl")).value<QObject*>();
    QVERIFY(m_ctrl);
    // The demo's own texts, as the host loads them.
    new DemoTranslator(m_ctrl, QStringLiteral(HMI_DEMO_TRANSLATION_DIR), this);
    m_sim = new SimulatorLink(this);
    m_engine->rootContext()->setContextProperty(QStringLiteral("vehicleSim"), m_sim);
    m_engine->rootContext()->setContextProperty(QStringLiteral("hmiHostIcons"),
                                                QUrl::fromLocalFile(QStringLiteral(HMI_DEMO_ICON_DIR "/")).toString());
    m_engine->load(QUrl(QStringLiteral("qrc:/host/qml/Main.qml")));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    // The warning closes itself 3 s after the page loads, which a loaded machine's wait for the
    // services below can outlast; this scenario agrees to it by touch.
    QMetaObject::invokeMethod(m_ctrl, "setWarningScreenTimerStop");
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    CScreenManager::instance()->setFocusWindowHandle(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The service processes start about 100 ms after they were asked to; then the controller
    // registers its callbacks with them.
    const auto registered = [this] {
        const QStringList state = sim(QStringLiteral("state"));
        return state.contains(QStringLiteral("registered.source=1")) && state.contains(QStringLiteral("registered.power=1"))
                && !state.contains(QStringLiteral("registered.common=none"))
                && !state.contains(QStringLiteral("registered.sound=0"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(registered(), 10000);
    // The language the settings start with; the scenario reads the source texts.
    QMetaObject::invokeMethod(m_ctrl, "changLanguage", Q_ARG(int, 0), Q_ARG(bool, false));
    QTRY_COMPARE(text("tab_0"), QStringLiteral("Audio"));
    cleanup();
}

void TestE2e::warningScreen()
{
    QVERIFY(item("warningScreen")->isVisible());
    shot("01-warning");
    click("warningAgree");
    QTRY_VERIFY(!item("warningScreen")->isVisible());
    bool flag = true;
    QMetaObject::invokeMethod(m_ctrl, "getWarningFlag", Q_RETURN_ARG(bool, flag));
    QVERIFY(!flag);
    // Then the last source of the vehicle (the radio) is asked for and plays.
    QTRY_COMPARE(item("audioPage")->property("lastNotice").toString(), QStringLiteral("srcRadioChangeOK"));
    QCOMPARE(text("currentSourceText"), QStringLiteral("Now playing: Radio"));
}

void TestE2e::switchSource()
{
    click("source_7");
    QTRY_COMPARE(item("audioPage")->property("currentSource").toInt(), 7);
    QTRY_COMPARE(item("audioPage")->property("lastNotice").toString(), QStringLiteral("srcBTAChangeOK"));
    QCOMPARE(text("currentSourceText"), QStringLiteral("Now playing: Bluetooth audio"));
    QVERIFY(sim("state").contains(QStringLiteral("source.base=7")));
    // The steering-wheel mode key steps to the next source of the list (iPod).
    sim("key 1 3 1");
    sim("key 1 3 0");
    QTRY_COMPARE(item("audioPage")->property("currentSource").toInt(), 9);
    QTRY_COMPARE(item("audioPage")->property("lastNotice").toString(), QStringLiteral("srcIPODChangeOK"));
    shot("02-source");

    // A refused switch says so and the page keeps the source the vehicle plays.
    sim("source-answer fail");
    click("source_2");
    QTRY_COMPARE(item("audioPage")->property("lastNotice").toString(), QStringLiteral("srcChangeNG(2, 0)"));
    QTRY_COMPARE(item("gestureToast")->property("visible").toBool(), true);
    QVERIFY(sim("state").contains(QStringLiteral("source.base=9")));
    QCOMPARE(text("currentSourceText"), QStringLiteral("Now playing: iPod"));
    shot("02b-source-refused");
    // A switch that lands elsewhere is asked for again until the vehicle plays what was asked.
    sim("source-answer elsewhere 1");
    click("source_2");
    QTRY_COMPARE(item("audioPage")->property("lastNotice").toString(), QStringLiteral("srcUSB1ChangeOK"));
    QVERIFY(sim("state").contains(QStringLiteral("source.base=2")));
    QCOMPARE(text("currentSourceText"), QStringLiteral("Now playing: USB"));
}

void TestE2e::encoderAndKeys()
{
    QQuickItem* bar = item("volumeBar");
    const int before = bar->property("volume").toInt();
    QVERIFY(before >= 0 && before <= 27);
    const QStringList answer = sim("rotate 0 3");
    QVERIFY2(answer.contains(QStringLiteral("ok")), qPrintable(answer.join('|')));
    QTRY_VERIFY(bar->isVisible());
    QTRY_COMPARE(bar->property("volume").toInt(), before + 3);
    QCOMPARE(text("volumeBarValue"), QString::number(before + 3));
    shot("03-volume");
    // The panel's volume-down key takes one step back.
    sim("key 0 2 1");
    QTRY_COMPARE(bar->property("volume").toInt(), before + 2);
    // Mute from the steering wheel shows in the status bar.
    sim("key 1 0 1");
    QTRY_VERIFY(item("muteIndicator")->isVisible());
    sim("key 1 0 1");
    QTRY_VERIFY(!item("muteIndicator")->isVisible());
    // The bar goes 4 s after the last change.
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 8000);
}

void TestE2e::englishWord()
{
    click("tab_1");
    click("modeEnglish");
    typeWord("hell");
    QTRY_VERIFY(count("candidateList") > 0);
    QCOMPARE(text("inputField"), QStringLiteral("hell"));
    const QStringList candidates = entries("candidateList");
    QVERIFY2(candidates.contains(QStringLiteral("hello")), qPrintable(candidates.join(' ')));
    shot("04-english");
    pick("candidateList", "candidate_", candidates.indexOf(QStringLiteral("hello")));
    QTRY_COMPARE(text("inputField"), QStringLiteral("hello"));
    click("key_space");
    QCOMPARE(text("inputField"), QStringLiteral("hello "));
}

void TestE2e::pinyinCandidates()
{
    click("clearFieldButton");
    click("modePinyin");
    typeWord("zhong");
    QCOMPARE(text("inputField"), QStringLiteral("zhong"));
    QTRY_VERIFY(count("candidateList") > 0);
    const QStringList candidates = entries("candidateList");
    QMetaObject::invokeMethod(item("inputPage"), "commitComposing");
    // The syllable's most frequent character first, its words among the completions.
    QCOMPARE(candidates.first(), QStringLiteral("中"));
    QVERIFY2(candidates.contains(QStringLiteral("中国")), qPrintable(candidates.join(' ')));
}

void TestE2e::pinyinWordAndPrediction()
{
    click("clearFieldButton");
    QTRY_COMPARE(text("inputField"), QString());
    click("modePinyin");
    typeWord("zhongguo");
    QCOMPARE(text("inputField"), QStringLiteral("zhongguo"));
    const QString word = QStringLiteral("中国");
    QTRY_VERIFY(count("candidateList") > 0);
    QCOMPARE(entries("candidateList").value(0), word);
    pick("candidateList", "candidate_", 0);
    QTRY_COMPARE(text("inputField"), word);
    QTRY_VERIFY2(count("predictionList") > 0, "the pinyin decoder predicted nothing after 中国");
    const QString prediction = entries("predictionList").value(0);
    QVERIFY(!prediction.isEmpty());
    shot("05-pinyin");
    pick("predictionList", "prediction_", 0);
    QTRY_COMPARE(text("inputField"), word + prediction);
    // Delete takes the predictions of the word it shortens away with it.
    QTRY_VERIFY(item("predictionList")->isVisible());
    click("key_backspace");
    QTRY_COMPARE(text("inputField"), (word + prediction).chopped(1));
    QVERIFY(!item("predictionList")->isVisible());
}

void TestE2e::vietnameseTelex()
{
    click("clearFieldButton");
    click("modeTelex");
    typeWord("vieejt");
    QTRY_COMPARE(text("inputField"), QStringLiteral("việt"));
    // The predictions of the Chinese word before are gone with the first key.
    QVERIFY(!item("predictionList")->isVisible());
    shot("06-telex");
    click("key_space");
    QCOMPARE(text("inputField"), QStringLiteral("việt "));
}

void TestE2e::handwriting()
{
    click("clearFieldButton");
    click("modeHandwriting");
    QQuickItem* surface = item("handwriteSurface");
    QVERIFY(surface && surface->isVisible());
    // One character, 十: a horizontal stroke, then a vertical one.
    const auto stroke = [&](QPointF from, QPointF to) {
        const QPointF a = surface->mapToScene(from);
        const QPointF b = surface->mapToScene(to);
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, a.toPoint());
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(m_window, (a + (b - a) * i / 12.0).toPoint(), 5);
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, b.toPoint());
    };
    const qreal w = surface->width();
    const qreal h = surface->height();
    stroke({w * 0.2, h * 0.5}, {w * 0.8, h * 0.5});
    stroke({w * 0.5, h * 0.15}, {w * 0.5, h * 0.85});
    shot("07-handwriting-ink");
    // A stroke up the pad reads as a swipe up to the gesture service: no toast, no page turn.
    QTRY_COMPARE(item("hmiScreen")->property("toast").toString(), QString());
    QSignalSpy swiped(m_ctrl, SIGNAL(singleFingerGestureSignals_Up(double, double)));
    sim("gesture 1 3 480 360");
    // sim() runs the event loop while it waits for the answer: the swipe may be in already
    QTRY_COMPARE_WITH_TIMEOUT(swiped.count(), 1, 5000);
    QCOMPARE(item("hmiScreen")->property("toast").toString(), QString());
    QCOMPARE(item("hmiScreen")->property("page").toInt(), 1);
    if (!QFile::exists(QStringLiteral("../lib/quorvex/Quorvex.dat")))
        QSKIP("the handwriting resource ../lib/quorvex/Quorvex.dat is not built on this machine");
    click("handwriteRecognize");
    QTRY_VERIFY2(count("handwriteCandidates") > 0, "the handwriting pad shows no candidates for 十");
    const QStringList candidates = entries("handwriteCandidates");
    QVERIFY2(candidates.contains(QStringLiteral("十")), qPrintable(candidates.join(' ')));
    shot("08-handwriting-candidates");
    pick("handwriteCandidates", "hwCandidate_", candidates.indexOf(QStringLiteral("十")));
    QTRY_COMPARE(text("inputField"), QStringLiteral("十"));
    // A pick leaves only what may follow it: the candidates of the typed character are gone.
    QTRY_VERIFY2(count("handwritePredictions") > 0, "no predictions after picking 十");
    QCOMPARE(count("handwriteCandidates"), 0);

    // Rewrite takes the rows of the character before away, so nothing stale can be picked.
    click("handwriteClear");
    QTRY_COMPARE(count("handwritePredictions"), 0);
    QCOMPARE(count("handwriteCandidates"), 0);

    // A stroke that runs off the pad to the left and the top still reads: the pad holds its
    // points to its edge, since the engine refuses negative coordinates.
    stroke({w * 0.6, h * 0.5}, {-w * 0.4, -h * 0.2});
    QSignalSpy recognised(m_ctrl, SIGNAL(handWriteAlternateListChanged()));
    click("handwriteRecognize");
    QTRY_COMPARE(recognised.count(), 1);
    QVERIFY2(count("handwriteCandidates") > 0, "a stroke leaving the pad gives no candidates");
    click("handwriteClear");
    QTRY_COMPARE(count("handwriteCandidates"), 0);
}

void TestE2e::languageSwitch()
{
    click("tab_2");
    click("language_1");
    QTRY_COMPARE(text("tab_0"), QStringLiteral("音频"));
    QCOMPARE(text("languageName"), QStringLiteral("中文"));
    QCOMPARE(m_ctrl->property("iLanguage").toInt(), 1);
    shot("09-chinese");
    click("language_3");
    QTRY_COMPARE(text("tab_0"), QStringLiteral("Аудио"));
    click("language_0");
    QTRY_COMPARE(text("tab_0"), QStringLiteral("Audio"));
}

void TestE2e::handwritingInTheUiLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("tab"); // the first tab's name in that language
    QTest::addColumn<QString>("strokes"); // "x,y x,y|x,y ..." in shares of the pad
    QTest::addColumn<QStringList>("letters"); // the written letter in either case
    // Ж: a left chevron, the stem, a right chevron
    QTest::newRow("Russian UI: Ж") << 3 << QStringLiteral("Аудио")
                                    << QStringLiteral("0.25,0.2 0.45,0.5 0.25,0.8|0.5,0.15 0.5,0.85|0.75,0.2 0.55,0.5 0.75,0.8")
                                    << QStringList{QStringLiteral("Ж"), QStringLiteral("ж")};
    // ô: a ring, then the circumflex above it
    QTest::newRow("Vietnamese UI: ô")
        << 2 << QStringLiteral("Âm thanh")
        << QStringLiteral("0.5,0.4 0.38,0.45 0.33,0.6 0.38,0.75 0.5,0.8 0.62,0.75 0.67,0.6 0.62,0.45 0.5,0.4|"
                          "0.4,0.32 0.5,0.2 0.6,0.32")
        << QStringList{QStringLiteral("ô"), QStringLiteral("Ô")};
}

// With the Russian or Vietnamese UI the pad also reads that language's letters.
void TestE2e::handwritingInTheUiLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, tab);
    QFETCH(QString, strokes);
    QFETCH(QStringList, letters);
    click("tab_2");
    click("language_" + QString::number(language));
    QTRY_COMPARE(text("tab_0"), tab);
    QCOMPARE(m_ctrl->property("iLanguage").toInt(), language);
    if (!QFile::exists(QStringLiteral("../lib/quorvex/Quorvex.dat")))
        QSKIP("the handwriting resource ../lib/quorvex/Quorvex.dat is not built on this machine");
    click("tab_1");
    click("clearFieldButton");
    click("modeHandwriting");
    click("handwriteClear");
    QQuickItem* surface = item("handwriteSurface");
    QVERIFY(surface && surface->isVisible());
    for (const QString& line : strokes.split(QLatin1Char('|'))) {
        QList<QPointF> points;
        for (const QString& p : line.split(QLatin1Char(' '))) {
            const QStringList v = p.split(QLatin1Char(','));
            points << surface->mapToScene({v.value(0).toDouble() * surface->width(), v.value(1).toDouble() * surface->height()});
        }
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, points.first().toPoint());
        for (int k = 1; k < points.size(); ++k)
            for (int i = 1; i <= 6; ++i)
                QTest::mouseMove(m_window, (points[k - 1] + (points[k] - points[k - 1]) * i / 6.0).toPoint(), 5);
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, points.last().toPoint());
    }
    click("handwriteRecognize");
    QTRY_VERIFY2(count("handwriteCandidates") > 0, qPrintable("no candidates for " + letters.first()));
    const QStringList candidates = entries("handwriteCandidates");
    int at = -1;
    for (const QString& letter : letters)
        if (at < 0)
            at = candidates.indexOf(letter);
    QVERIFY2(at >= 0, qPrintable(letters.first() + " not among " + candidates.join(' ')));
    shot(QStringLiteral("09-handwriting-") + QString::number(language));
    pick("handwriteCandidates", "hwCandidate_", at);
    QTRY_COMPARE(text("inputField"), candidates.at(at));
    click("handwriteClear");
    click("tab_2");
    click("language_0");
    QTRY_COMPARE(text("tab_0"), QStringLiteral("Audio"));
}

void TestE2e::reverseGear()
{
    QVERIFY(!item("reverseScreen")->isVisible());
    sim("gear-r 1");
    QTRY_VERIFY(item("reverseScreen")->isVisible());
    QCOMPARE(text("reverseText"), QStringLiteral("Reverse camera"));
    shot("10-reverse");
    sim("gear-r 0");
    QTRY_VERIFY(!item("reverseScreen")->isVisible());
}

void TestE2e::favourites()
{
    click("tab_2");
    click("favourite_1");
    click("favouriteFunction_3");
    QTRY_COMPARE(text("favourite_1"), QStringLiteral("Phone"));
    // A function already on a button is not put on a second one (the call is synchronous).
    click("favourite_2");
    click("favouriteFunction_3");
    QCOMPARE(text("favourite_2"), QStringLiteral("Empty"));
    // Moving a button keeps its function.
    click("favourite_1");
    click("favouriteMoveLeft");
    QTRY_COMPARE(text("favourite_0"), QStringLiteral("Phone"));
    QCOMPARE(text("favourite_1"), QStringLiteral("Empty"));
    shot("11-favourites");
}

void TestE2e::gestures()
{
    // A swipe to the left from the gesture service turns to the next page.
    click("tab_0");
    QCOMPARE(item("hmiScreen")->property("page").toInt(), 0);
    const QStringList answer = sim("gesture 1 1 480 360");
    QVERIFY2(answer.contains(QStringLiteral("ok")), qPrintable(answer.join('|')));
    QTRY_COMPARE(item("hmiScreen")->property("page").toInt(), 1);
    QTRY_VERIFY(item("gestureToast")->isVisible());
    QCOMPARE(item("hmiScreen")->property("toast").toString(), QStringLiteral("Swipe left"));
    shot("12-gesture");
    sim("gesture 1 2 480 360");
    QTRY_COMPARE(item("hmiScreen")->property("page").toInt(), 0);
    // Both corners touched at once ask for a screenshot.
    sim("gesture 4 0 10 10");
    QTRY_COMPARE(item("hmiScreen")->property("toast").toString(), QStringLiteral("Screenshot requested"));
    // The settings page shields and releases the gestures.
    click("tab_2");
    click("gesturesOff");
    QCOMPARE(m_ctrl->property("gestureState").toInt(), 0);
    QCOMPARE(text("gestureStateText"), QStringLiteral("Gestures: none"));
    click("gesturesOn");
    QCOMPARE(m_ctrl->property("gestureState").toInt(), 1);
    QCOMPARE(text("gestureStateText"), QStringLiteral("Gestures: all"));
}

void TestE2e::powerAndVoltage()
{
    // The simulator waits for the HMI's acknowledgement before it answers a power event.
    QStringList answer = sim("power 0");
    QVERIFY2(answer.join('|').contains(QStringLiteral("ack power")), qPrintable(answer.join('|')));
    QTRY_VERIFY(item("powerScreen")->isVisible());
    QCOMPARE(item("powerScreen")->property("text").toString(), QStringLiteral("Power off"));
    shot("13-power-off");
    answer = sim("power 1");
    QVERIFY2(answer.join('|').contains(QStringLiteral("ack power")), qPrintable(answer.join('|')));
    QTRY_VERIFY(!item("powerScreen")->isVisible());
    // Standby blanks the screen; sleep-out brings it back, and the vehicle is out of standby with it.
    answer = sim("standby");
    QVERIFY2(answer.join('|').contains(QStringLiteral("ack standby")), qPrintable(answer.join('|')));
    QTRY_COMPARE(item("powerScreen")->property("text").toString(), QStringLiteral("Standby"));
    QVERIFY(sim("state").contains(QStringLiteral("standby=1")));
    sim("sleepout");
    QTRY_VERIFY(!item("powerScreen")->isVisible());
    answer = sim("state");
    QVERIFY2(answer.contains(QStringLiteral("standby=0")) && answer.contains(QStringLiteral("ignition=on")),
             qPrintable(answer.join('|')));
    sim("voltage 1");
    QTRY_COMPARE(item("vehicleBanner")->property("text").toString(), QStringLiteral("Supply voltage too high"));
    // The two warnings share the banner; one clearing leaves the other.
    sim("hightemp 1");
    QTRY_COMPARE(item("vehicleBanner")->property("text").toString(),
                 QStringLiteral("Supply voltage too high  ·  System temperature too high"));
    shot("14-warnings");
    sim("hightemp 0");
    QTRY_COMPARE(item("vehicleBanner")->property("text").toString(), QStringLiteral("Supply voltage too high"));
    // It sits in the status bar, above the tabs.
    QVERIFY(item("vehicleBanner")->mapToScene(QPointF(0, item("vehicleBanner")->height())).y()
            <= item("tab_0")->mapToScene(QPointF(0, 0)).y());
    sim("voltage 0");
    QTRY_VERIFY(!item("vehicleBanner")->isVisible());

    // The screen switched off for lack of touches comes back with a touch, display included.
    QVERIFY(QMetaObject::invokeMethod(m_ctrl, "setScreenStatus", Q_ARG(int, 1)));
    QTRY_COMPARE(item("powerScreen")->property("text").toString(), QStringLiteral("Screen off"));
    QVERIFY(sim("state").contains(QStringLiteral("display=10,0,1")));
    click("powerScreen");
    QVERIFY(!item("powerScreen")->isVisible());
    bool displayed = false;
    QMetaObject::invokeMethod(m_ctrl, "getScreenDisplayStatus", Q_RETURN_ARG(bool, displayed));
    QVERIFY(displayed);
    QVERIFY(sim("state").contains(QStringLiteral("display=10,0,0")));
}

void TestE2e::cleanup()
{
    const QStringList warnings = m_qmlWarnings.take();
    QVERIFY2(warnings.isEmpty(), qPrintable(QStringLiteral("QML warnings:\n") + warnings.join(QLatin1Char('\n'))));
}

void TestE2e::cleanupTestCase()
{
    delete m_engine;
    m_engine = nullptr;
}

QTEST_MAIN(TestE2e)
#include "tst_e2e.moc"
