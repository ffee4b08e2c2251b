#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

// The program's command line: help, the version, and which journal to open. It is read before
// the windowing system is reached, so that help, the version and a mistake are answered where
// no window can open, as on a terminal without a display.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // Exit codes of a run that ends at the command line.
    static constexpr int answered = 0;       // help or the version was printed
    static constexpr int folderFailed = 1;   // the journal folder could not be made
    static constexpr int wrongArguments = 2; // the arguments are not the program's

    // Reads the arguments as the program got them, its own path first: help and the version go
    // to standard output, a mistake to standard error. The journal folder is made when it is
    // missing. Qt's own options (-style, -platform, -session...) are let through to the
    // application object.
    explicit CommandLine(const QStringList& arguments);

    // Set when the run ends here.
    std::optional<int> exitCode() const { return exit; }
    // The folder that holds DB, absolute; empty when the run ends here.
    QString journalFolder() const { return folder; }

private:
    void read(const QStringList& arguments);
    void fail(int code, const QString& message);

    QString program;
    QString folder;
    std::optional<int> exit;
};
