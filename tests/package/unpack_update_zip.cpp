// Unpacks a ZIP the way the updater does (same checks, same private folder) and prints the
// mode and path of every file written, one per line ("0755 tivora"), so the package test
// can check that the portable ZIP is a valid update package.
#include "update/UpdateArchive.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <sys/stat.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: unpack_update_zip ZIP PARENT_FOLDER\n";
        return 2;
    }
    const tivora::UpdateArchive::Result result = tivora::UpdateArchive().extract(args[1], args[2]);
    if (!result.ok()) {
        err << "refused: " << tivora::UpdateArchive::errorName(result.error) << ' ' << result.entry << ' '
            << result.detail << '\n';
        return 1;
    }
    QTextStream out(stdout);
    for (const QString &file : result.files) {
        struct stat status {};
        if (::stat(QFile::encodeName(result.folder + u'/' + file).constData(), &status) != 0) {
            err << "cannot stat " << file << '\n';
            return 1;
        }
        const auto mode = status.st_mode & 07777;
        out << QString::number(mode, 8).rightJustified(4, u'0') << ' ' << file << '\n';
    }
    return 0;
}
