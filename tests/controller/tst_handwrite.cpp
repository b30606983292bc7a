// The handwriting pad's calls through the controller, as the QML pad makes them, on the real
// engine and the built resource: the candidates and predictions reach the controller's list
// properties with their QML signals, and the chosen character is typed into the field.
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include "HandWriteTestInk.h"
#include "HandWriteTestLists.h"
#include "ListModel.h"
#include "ScreenManager.h"
#include "SystemCtrl.h"
#include "TemplateSet.h"
#include "iHCR.h"

// Follows one character through the whole cycle: start the pad, write the strokes of a stored
// template, recognize, choose a candidate, clear, recognize again and release. Spies count the
// controller's signals, and the lists are read through the same properties that QML uses. The
// steps depend on each other and must stay in this order. Without the engine's resource or the
// stroke template the test is skipped, not failed.
class TestHandWriteController : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls initMain before it creates the application, and the scene graph backend has
    // to be chosen before the first window is shown.
    static void initMain() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }

private slots:
    void padThroughTheController();
};

void TestHandWriteController::padThroughTheController()
{
    // The relative path is resolved against the current directory, so the test must be started
    // from its bin folder.
    if (!QFile::exists(QStringLiteral("../lib/quorvex/Quorvex.dat")))
        QSKIP("the handwriting resource is not built yet: no ../lib/quorvex/Quorvex.dat beside the test's bin "
              "folder (build target hwr-resource)");
    const uint zhong = 0x4E2D;
    Ink ink;
    if (!CTemplateSet::loadHanzi(HWR_HANZI_DIR, zhong, ink))
        QSKIP("no stroke template under " HWR_HANZI_DIR " (scripts/deps.d/hanzi-writer-data.sh)");

    QQuickWindow window;
    window.resize(400, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CScreenManager::instance()->setFocusWindowHandle(&window);
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import QtQuick 2.0\nTextInput { width: 300; height: 40 }", QUrl());
    // setParentItem sets only the visual parent, so the scoped pointer keeps ownership. It is
    // declared after the window and is therefore destroyed first.
    QScopedPointer<QQuickItem> field(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY(field);
    field->setParentItem(window.contentItem());

    CSystemCtrl* controller = CSystemCtrl::instance();
    controller->setTextInputHandle(field.data());
    QSignalSpy alternates(controller, SIGNAL(handWriteAlternateListChanged()));
    QSignalSpy predictions(controller, SIGNAL(handWritePredictListChanged()));
    auto* alternateList = qobject_cast<CListModel*>(controller->property("handWriteAlternateList").value<QObject*>());
    auto* predictList = qobject_cast<CListModel*>(controller->property("handWritePredictList").value<QObject*>());
    QVERIFY(alternateList && predictList);

    controller->handWriteInit(0, 400, 0, 400);
    writeTemplate(controller, ink);
    controller->handWriteRecognize();
    QCOMPARE(alternates.count(), 1);
    const QString expected(QChar(static_cast<ushort>(zhong)));
    // The character only has to be among the candidates, so the test does not depend on the
    // engine's ranking. The next check ties the getter to row 0.
    QVERIFY2(listTexts(alternateList).contains(expected), qPrintable(listTexts(alternateList).join(' ')));
    QCOMPARE(controller->getHandWrite_frist(), listTexts(alternateList).value(0));

    controller->setSelectedHandWriteHanzi(expected, QString());
    QCOMPARE(field->property("text").toString(), expected);
    QCOMPARE(predictions.count(), 1);
    QVERIFY(predictList->rowCount() > 0);

    // The pad clears its ink before the next character.
    controller->clearHandWritePoint();
    controller->handWriteRecognize();
    // Recognizing without ink still emits the signal and empties the list, so the earlier
    // candidates do not stay on display.
    QCOMPARE(alternates.count(), 2);
    QCOMPARE(alternateList->rowCount(), 0);

    controller->handWriteRelease();
    // A second release must do no harm. The engine then answers with its state error, which shows
    // that it is closed.
    controller->handWriteRelease();
    QCOMPARE(iHCR_GetParam(0), iHCR_ERR_STATE);
    // The field is destroyed at the end of this function, so the controller has to let go of it
    // first.
    controller->setTextInputHandle(nullptr);
    delete controller;
}

QTEST_MAIN(TestHandWriteController)
#include "tst_handwrite.moc"
