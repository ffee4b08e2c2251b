// A child process for the tests of saving under real faults, which cannot be made inside the
// test process itself: a file size limit, a full disk, a user who may not write the folder.
//
//   save_probe [--file-size-limit BYTES] [--full-disk] [--unprivileged] COMMAND ARGS
//     write PATH SIZE          writes SIZE bytes to PATH through writeFileWhole
//     store FOLDER             opens the journal in FOLDER (a first start writes the default file)
//     save FOLDER              opens the journal in FOLDER and saves it
//     settings FOLDER SIZE     saves the settings of FOLDER with a font name of SIZE characters
//
// --full-disk mounts, in a mount namespace of this process alone, a small file system over the
// folder, copies the folder's files into it and fills the rest. The probe prints
// "result: saved" or "result: error: <message>", then "file: <name> <size> <md5>" for each file
// left in the folder. Exit status 0 saved, 1 error, 2 the fault could not be set up.
#include "core/dream_store.h"
#include "core/error.h"
#include "core/save_file.h"
#include "core/settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
const QString filler = QStringLiteral(".filler");

[[noreturn]] void cannotSetUp(const char* what) {
    std::printf("setup failed: %s\n", what);
    std::exit(2);
}

QMap<QString, QByteArray> readFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(info.fileName(), file.readAll());
    }
    return files;
}

void fillDisk(const QString& folder) {
    const QMap<QString, QByteArray> files = readFiles(folder);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        cannotSetUp("cannot mount a small file system");
    for (auto file = files.begin(); file != files.end(); ++file) {
        QFile copy(folder + u'/' + file.key());
        if (!copy.open(QIODevice::WriteOnly) || copy.write(file.value()) != file->size())
            cannotSetUp("cannot copy the files");
    }
    QFile fill(folder + u'/' + filler);
    if (!fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        cannotSetUp("cannot fill the disk");
    const QByteArray block(512, 'f');
    while (fill.write(block) == block.size()) {
    }
}

QString folderOf(const QString& command, const QString& argument) {
    return command == u"write" ? QFileInfo(argument).absolutePath() : argument;
}
} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    bool fullDisk = false;
    while (!args.isEmpty() && args[0].startsWith(u"--")) {
        const QString option = args.takeFirst();
        if (option == u"--file-size-limit") {
            const rlim_t limit = args.takeFirst().toULongLong();
            const rlimit fileSize{limit, limit};
            // The write is to fail with EFBIG, not to end the process.
            std::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                cannotSetUp("cannot limit the file size");
        } else if (option == u"--full-disk") {
            fullDisk = true;
        } else if (option == u"--unprivileged") {
            // Root may write anywhere; the user "nobody" may not.
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                cannotSetUp("cannot drop privileges");
        }
    }
    if (args.size() < 2)
        cannotSetUp("usage: save_probe [options] write PATH SIZE | store FOLDER | save FOLDER | "
                    "settings FOLDER SIZE");
    const QString command = args[0];
    const QString folder = folderOf(command, args[1]);
    if (fullDisk)
        fillDisk(folder);

    int status = 0;
    try {
        if (command == u"write") {
            writeFileWhole(args[1], QByteArray(args.value(2).toInt(), 'n'));
        } else if (command == u"store") {
            DreamStore store(folder);
        } else if (command == u"save") {
            DreamStore store(folder);
            store.save();
        } else if (command == u"settings") {
            Settings settings(folder);
            settings.setValue(QStringLiteral("DreamFontName"),
                              QString(args.value(2).toInt(), u'F'));
            settings.save();
        }
        std::printf("result: saved\n");
    } catch (const Error& error) {
        std::printf("result: error: %s\n", error.what());
        status = 1;
    }
    const QMap<QString, QByteArray> files = readFiles(folder);
    for (auto file = files.begin(); file != files.end(); ++file) {
        if (file.key() != filler)
            std::printf(
                "file: %s %lld %s\n", qUtf8Printable(file.key()),
                static_cast<long long>(file->size()),
                QCryptographicHash::hash(*file, QCryptographicHash::Md5).toHex().constData());
    }
    return status;
}
