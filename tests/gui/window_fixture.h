#pragma once

// What the GUI tests share: each test runs in a fresh folder with the error box recorded, and
// most drive one main window through its real widgets.

#include "core/column.h"
#include "core/regional.h"
#include "gui/error_box.h"
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <memory>

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline void WriteJournal(const QByteArray& bytes) {
    WriteFile(QStringLiteral("DB/data.xml"), bytes);
}

// The data folder DB is the test's own: a fresh temporary folder is the current one while the
// test runs, and error boxes are recorded in errors instead of blocking on a modal dialog.
// Call SetUp() from init() and TearDown() from cleanup().
class FolderFixture : public QObject {
protected:
    void SetUp() {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path()));
        errors.clear();
        setErrorBoxHandler([this](const QString& message) { errors.append(message); });
    }

    void TearDown() {
        setErrorBoxHandler(nullptr);
        QDir::setCurrent(previousFolder);
        folder.reset();
    }

    QStringList errors;

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString previousFolder;
};

// The main window on the folder's journal, with its widgets found by object name. Rows count
// from 1, as a person counts them; 0 is none.
class WindowFixture : public FolderFixture {
protected:
    // How Show() waits: exposed suffices for clicks; typing needs the window active, so that
    // the keyboard focus lands where the window puts it.
    enum class Wait { Exposed, Active };

    explicit WindowFixture(Wait wait = Wait::Exposed) : wait(wait) {}

    // Destroys the window first: it writes its files into the test's folder.
    void TearDown() {
        window.reset();
        FolderFixture::TearDown();
    }

    // Returns once the journal is loaded and shown, or its error reported.
    void Create(const Regional& regional = Regional::system()) {
        window = std::make_unique<MainWindow>(regional);
        QSignalSpy opened(window.get(), &MainWindow::journalOpened);
        QTRY_VERIFY(!opened.isEmpty() || !errors.isEmpty());
        table = window->findChild<QTableView*>(QStringLiteral("Table"));
        tabs = window->findChild<QTabBar*>(QStringLiteral("TabControl1"));
        memo = window->findChild<QPlainTextEdit*>(QStringLiteral("TextMemo"));
        browser = window->findChild<QTextBrowser*>(QStringLiteral("DreamBrowser"));
    }

    void Show() {
        window->show();
        if (wait == Wait::Active) {
            QApplication::setActiveWindow(window.get());
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        } else {
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
    }

    void Open(const Regional& regional = Regional::system()) {
        Create(regional);
        Show();
    }

    QModelIndex Index(int row, Column column) const {
        return table->model()->index(row - 1, int(column));
    }

    // The rectangle of a cell in the viewport.
    QRect Cell(int row, Column column) const { return table->visualRect(Index(row, column)); }

    void Click(int row, Column column) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, Cell(row, column).center());
    }

    void ClickTab(int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    void Trigger(const char* action) {
        window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }

    // A cell's text as the table shows it.
    QString Shown(int row, Column column) const { return Index(row, column).data().toString(); }

    // The row painted as the current one.
    int CurrentRow() const {
        return RowWhere([](const QModelIndex& index) {
            return index.data(Qt::BackgroundRole).value<QColor>() == QColor(241, 216, 76);
        });
    }

    // The row painted as the unlocked one: in bold blue, with an open padlock.
    int UnlockedRow() const {
        return RowWhere([](const QModelIndex& index) {
            return index.data(Qt::FontRole).value<QFont>().bold() &&
                   index.data(Qt::ForegroundRole).value<QColor>() == QColor(22, 153, 201) &&
                   index.siblingAtColumn(int(Column::Lock)).data(Qt::CheckStateRole) ==
                       Qt::Unchecked;
        });
    }

    // The table's open editor of each kind, found by object name; null when none is open.
    QLineEdit* DateEditor() const { return OpenEditor<QLineEdit>("MaskEdit1"); }
    QComboBox* ListEditor() const { return OpenEditor<QComboBox>("ComboBox1"); }
    // The open editor of the focus cell, of whatever kind.
    QWidget* CellEditor() const { return table->indexWidget(table->currentIndex()); }

    QByteArray Page() const { return ReadFile(QStringLiteral("DB/text.htm")); }

    std::unique_ptr<MainWindow> window;
    QTableView* table = nullptr;
    QTabBar* tabs = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTextBrowser* browser = nullptr;

private:
    // The one row that passes the test, 0 when none does, -1 when more than one does.
    template <typename Test> int RowWhere(Test test) const {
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

    template <typename T> T* OpenEditor(const char* name) const {
        for (T* editor : table->findChildren<T*>(QString::fromLatin1(name)))
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    const Wait wait;
};
