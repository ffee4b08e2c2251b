#pragma once

// What the GUI tests share: each test runs in a fresh folder with the error box recorded, and
// most drive one main window through its real widgets.

#include "core/column.h"
#include "core/regional.h"
#include "gui/confirm_box.h"
#include "gui/error_box.h"
#include "gui/main_window.h"
#include "gui/object_names.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <memory>

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline void writeJournal(const QByteArray& bytes) {
    writeFile(QStringLiteral("DB/data.xml"), bytes);
}

// Presses the splitter's handle and drags it, as the user does, so that the splitter reports
// the move.
inline void dragSplitter(QSplitter* splitter, int dy) {
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + QPoint(0, dy);
    QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
}

// The data folder DB is the test's own: a fresh temporary folder is the current one while the
// test runs, and error boxes are recorded in errors instead of blocking on a modal dialog. What
// the window remembers between runs goes into the test's own settings folder, never the user's.
// Call setUp() from init() and tearDown() from cleanup().
class FolderFixture : public QObject {
protected:
    void setUp() {
        settingsFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(settingsFolder->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder->path());
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path()));
        errors.clear();
        setErrorBoxHandler([this](const QString& message) { errors.append(message); });
    }

    void tearDown() {
        setErrorBoxHandler(nullptr);
        QDir::setCurrent(previousFolder);
        folder.reset();
        settingsFolder.reset();
    }

    QStringList errors;

private:
    std::unique_ptr<QTemporaryDir> settingsFolder;
    std::unique_ptr<QTemporaryDir> folder;
    QString previousFolder;
};

// The main window on the folder's journal, with its widgets found by object name. Rows count
// from 1, as a person counts them; 0 is none. Questions the window asks (confirmations, the
// offer of unsaved changes) are recorded in questions and answered with answer, OK by default.
// Call setUp() from init() and tearDown() from cleanup().
class WindowFixture : public FolderFixture {
protected:
    // How show() waits: exposed suffices for clicks; typing needs the window active, so that
    // the keyboard focus lands where the window puts it.
    enum class Wait { Exposed, Active };

    explicit WindowFixture(Wait wait = Wait::Exposed) : wait(wait) {}

    void setUp() {
        FolderFixture::setUp();
        questions.clear();
        answer = true;
        setConfirmHandler([this](const QString& text) {
            questions.append(text);
            return answer;
        });
    }

    // Destroys the window first: it writes its files into the test's folder.
    void tearDown() {
        window.reset();
        setConfirmHandler(nullptr);
        FolderFixture::tearDown();
    }

    // Returns once the journal is loaded and shown, or its error reported. The journal is the
    // current folder's unless another is named.
    void create(const Regional& regional = Regional::system(),
                const QString& journalFolder = QDir::currentPath()) {
        window = std::make_unique<MainWindow>(journalFolder, regional);
        QSignalSpy opened(window.get(), &MainWindow::journalOpened);
        QTRY_VERIFY(!opened.isEmpty() || !errors.isEmpty());
        table = window->findChild<QTableView*>(ObjectName::MainWindow::dreamTable);
        tabs = window->findChild<QTabBar*>(ObjectName::MainWindow::paneTabs);
        sourceEditor = window->findChild<QPlainTextEdit*>(ObjectName::MainWindow::sourceEditor);
        pageView = window->findChild<QTextBrowser*>(ObjectName::MainWindow::pageView);
    }

    void show() {
        window->show();
        if (wait == Wait::Active) {
            QApplication::setActiveWindow(window.get());
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        } else {
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
    }

    void open(const Regional& regional = Regional::system(),
              const QString& journalFolder = QDir::currentPath()) {
        create(regional, journalFolder);
        show();
    }

    QModelIndex index(int row, Column column) const {
        return table->model()->index(row - 1, int(column));
    }

    // The rectangle of a cell in the viewport.
    QRect cell(int row, Column column) const { return table->visualRect(index(row, column)); }

    void click(int row, Column column) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell(row, column).center());
    }

    void clickTab(int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    // The action of that object name, as its menu item or shortcut triggers it.
    void trigger(const QString& action) { window->findChild<QAction*>(action)->trigger(); }

    // Types into whatever has the keyboard focus, as a person does.
    void type(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    // A cell's text as the table shows it.
    QString shown(int row, Column column) const { return index(row, column).data().toString(); }

    // The row painted as the current one.
    int currentRow() const {
        return rowWhere([](const QModelIndex& index) {
            return index.data(Qt::BackgroundRole).value<QColor>() == QColor(241, 216, 76);
        });
    }

    // The row painted as the unlocked one: in bold blue, with an open padlock.
    int unlockedRow() const {
        return rowWhere([](const QModelIndex& index) {
            return index.data(Qt::FontRole).value<QFont>().bold() &&
                   index.data(Qt::ForegroundRole).value<QColor>() == QColor(22, 153, 201) &&
                   index.siblingAtColumn(int(Column::Lock)).data(Qt::CheckStateRole) ==
                       Qt::Unchecked;
        });
    }

    // The table's open editor of each kind, found by object name; null when none is open.
    QLineEdit* dateEditor() const {
        return openEditor<QLineEdit>(ObjectName::MainWindow::dateEditor);
    }
    QComboBox* listEditor() const {
        return openEditor<QComboBox>(ObjectName::MainWindow::listEditor);
    }
    // The open editor of the focus cell, of whatever kind.
    QWidget* cellEditor() const { return table->indexWidget(table->currentIndex()); }

    QByteArray page() const { return readFile(QStringLiteral("DB/text.htm")); }
    // The style block that opens the page under the default fonts.
    static inline const QByteArray defaultStyle =
        "<STYLE TYPE=\"text/css\">\r\nbody {\r\nfont-family: Lucida Console;\r\n"
        "font-size: 10pt;\r\ncolor: #000000;\r\n}\r\n.lucid {\r\n"
        "font-family: Sylfaen;\r\nfont-size: 12pt;\r\ncolor: #0000ff;\r\n}\r\n"
        "</STYLE>\r\n";

    std::unique_ptr<MainWindow> window;
    QTableView* table = nullptr;
    QTabBar* tabs = nullptr;
    QPlainTextEdit* sourceEditor = nullptr;
    QTextBrowser* pageView = nullptr;
    QStringList questions;
    bool answer = true;

private:
    // The one row that passes the test, 0 when none does, -1 when more than one does.
    template <typename Test> int rowWhere(Test test) const {
        int found = 0;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (!test(table->model()->index(row, int(Column::Subject))))
                continue;
            if (found != 0)
                return -1;
            found = row + 1;
        }
        return found;
    }

    template <typename T> T* openEditor(QLatin1StringView name) const {
        for (T* editor : table->findChildren<T*>(name))
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    const Wait wait;
};
