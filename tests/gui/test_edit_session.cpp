#include "core/column.h"
#include "core/cp1251.h"
#include "gui/confirm_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {
QString Fixture(const char* name) {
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
    void Type(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    void Edit(int row, Column column, const QString& text) {
        Click(row, column);
        QTest::keyClick(table, Qt::Key_F2);
        Type(text);
    }

private slots:
    void init() {
        SetUp();
        setConfirmHandler([](const QString&) { return true; });
    }
    void cleanup() {
        TearDown();
        setConfirmHandler(nullptr);
    }

    void filesAfterAFixedSession() {
        WriteJournal(ReadFile(Fixture("journal.xml")));
        Open();
        Click(3, Column::Lock);
        Edit(3, Column::Subject, QStringLiteral("Flight over the sea"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Edit(3, Column::Clarity, QStringLiteral("7"));
        Edit(3, Column::Duration, QStringLiteral("45")); // the click commits the clarity
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Edit(3, Column::Date, QStringLiteral("1502")); // day and month typed over, the rest kept
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Edit(3, Column::Place, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral(" and back"));
        QTest::keyClick(memo, Qt::Key_Return);
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                           QStringLiteral("Домой"));
        QCoreApplication::sendEvent(memo, &cyrillic);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        Trigger("Bold1");
        Click(3, Column::Lock);

        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->findChild<QLineEdit*>(QStringLiteral("Size2"))->setText(QStringLiteral("15"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OkButton")),
                              Qt::LeftButton);
        });
        Trigger("Options1");
        QApplication::setActiveWindow(window.get()); // as the closed dialog gives it back
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        Trigger("Clarity1");
        Trigger("Ascending1");
        Trigger("Luciddream1");
        Trigger("Next1");
        Trigger("All1");
        Click(4, Column::Subject);
        Trigger("Delete1");
        Trigger("Previous1");
        Click(2, Column::Lock);
        Edit(2, Column::Subject, QStringLiteral("Left pending"));
        window->close();
        window.reset();
        QCOMPARE(errors, QStringList());

        for (const char* name : {"data.xml", "ini.txt", "text.htm"})
            QCOMPARE(ReadFile(QStringLiteral("DB/") + QString::fromLatin1(name)),
                     ReadFile(Fixture(name)));
    }
};

QTEST_MAIN(TestEditSession)
#include "test_edit_session.moc"
