#include "core/column.h"
#include "core/cp1251.h"
#include "gui/object_names.h"
#include "window_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

namespace Names = ObjectName::MainWindow;

QString fixture(const char* name) {
    return QStringLiteral(FIXTURES_DIR "/edit_session/") + QString::fromLatin1(name);
}
} // namespace

// One session of edits of every kind on a hand-made journal; the three files it leaves must
// match, byte for byte, those that the same session wrote when they were recorded.
class TestEditSession : public WindowFixture {
    Q_OBJECT

public:
    // The editors are driven by typing, which needs the window active.
    TestEditSession() : WindowFixture(Wait::Active) {}

private:
    void edit(int row, Column column, const QString& text) {
        click(row, column);
        QTest::keyClick(table, Qt::Key_F2);
        type(text);
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void filesAfterAFixedSession() {
        writeJournal(readFile(fixture("journal.xml")));
        open();
        // The record with an empty clarity is reported once at start-up.
        QCOMPARE(errors.size(), 1);
        errors.clear();
        click(3, Column::Lock);
        edit(3, Column::Subject, QStringLiteral("Flight over the sea"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        edit(3, Column::Clarity, QStringLiteral("7"));
        edit(3, Column::Duration, QStringLiteral("45")); // the click commits the clarity
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        edit(3, Column::Date, QStringLiteral("1502")); // day and month typed over, the rest kept
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        edit(3, Column::Place, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        sourceEditor->setFocus();
        sourceEditor->moveCursor(QTextCursor::End);
        QTest::keyClicks(sourceEditor, QStringLiteral(" and back"));
        QTest::keyClick(sourceEditor, Qt::Key_Return);
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                           QStringLiteral("Домой"));
        QCoreApplication::sendEvent(sourceEditor, &cyrillic);
        QTextCursor cursor = sourceEditor->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        sourceEditor->setTextCursor(cursor);
        trigger(Names::boldAction);
        click(3, Column::Lock);

        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->findChild<QLineEdit*>(ObjectName::OptionsDialog::lucidFontSize)
                ->setText(QStringLiteral("15"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(ObjectName::OptionsDialog::okButton),
                              Qt::LeftButton);
        });
        trigger(Names::optionsAction);
        QApplication::setActiveWindow(window.get()); // as the closed dialog gives it back
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        trigger(Names::sortByClarityAction);
        trigger(Names::ascendingAction);
        trigger(Names::showLucidAction);
        trigger(Names::nextAction);
        trigger(Names::showAllAction);
        click(4, Column::Subject);
        trigger(Names::deleteDreamAction);
        trigger(Names::previousAction);
        click(2, Column::Lock);
        edit(2, Column::Subject, QStringLiteral("Left pending"));
        window->close();
        window.reset();
        QCOMPARE(errors, QStringList());

        for (const char* name : {"data.xml", "ini.txt", "text.htm"})
            QCOMPARE(readFile(QStringLiteral("DB/") + QString::fromLatin1(name)),
                     readFile(fixture(name)));
    }
};

QTEST_MAIN(TestEditSession)
#include "test_edit_session.moc"
