#pragma once

// What the GUI tests share: each test runs in a fresh folder with the error box recorded, and
// most drive one main window through its real widgets.

#include "gui/error_box.h"
#include "gui/form_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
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
        SetErrorBoxHandler([this](const QString& message) { errors.append(message); });
    }

    void TearDown() {
        SetErrorBoxHandler(nullptr);
        QDir::setCurrent(previousFolder);
        folder.reset();
    }

    QStringList errors;

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString previousFolder;
};

// The main window on the folder's journal, with its widgets found by object name.
class WindowFixture : public FolderFixture {
protected:
    // How Show() waits: exposed suffices for clicks; typing needs the window active, so that
    // the keyboard focus lands where the window puts it.
    enum class Wait { Exposed, Active };

    explicit WindowFixture(Wait wait = Wait::Exposed) : wait(wait) {}

    // Destroys the window first: it writes its files into the test's folder.
    void TearDown() {
        form.reset();
        FolderFixture::TearDown();
    }

    void Create() {
        form = std::make_unique<TForm1>();
        table = form->findChild<QTableView*>(QStringLiteral("Table"));
        tabs = form->findChild<QTabBar*>(QStringLiteral("TabControl1"));
        memo = form->findChild<QPlainTextEdit*>(QStringLiteral("TextMemo"));
        browser = form->findChild<QTextBrowser*>(QStringLiteral("DreamBrowser"));
        maskEdit = form->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
        comboBox = form->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    }

    void Show() {
        form->show();
        if (wait == Wait::Active) {
            QApplication::setActiveWindow(form.get());
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        } else {
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }
    }

    void Open() {
        Create();
        Show();
    }

    // The rectangle of a cell in the viewport; rows count from 1, as the window's do.
    QRect Cell(int row, int column) const {
        return table->visualRect(table->model()->index(row - 1, column));
    }

    void Click(int row, int column) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, Cell(row, column).center());
    }

    void ClickTab(int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    void Trigger(const char* action) {
        form->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }

    QByteArray Page() const { return ReadFile(QStringLiteral("DB/text.htm")); }

    std::unique_ptr<TForm1> form;
    QTableView* table = nullptr;
    QTabBar* tabs = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTextBrowser* browser = nullptr;
    QLineEdit* maskEdit = nullptr;
    QComboBox* comboBox = nullptr;

private:
    const Wait wait;
};
