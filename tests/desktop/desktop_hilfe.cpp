// Helper of the installation test: answers what Qt makes of installed files.
//   desktop_hilfe mime NAME...   the MIME type of each name (by name; the files need not exist)
//   desktop_hilfe bild DATEI...  width x height of each image
#include <QCoreApplication>
#include <QImageReader>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList argumente = QCoreApplication::arguments().mid(1);
    if (argumente.size() < 2)
        return 2;
    const QString was = argumente.first();
    for (const QString &name : argumente.mid(1)) {
        QString antwort;
        if (was == QLatin1String("mime")) {
            antwort = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
        } else if (was == QLatin1String("bild")) {
            const QSize groesse = QImageReader(name).size();
            antwort = QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height());
        } else {
            return 2;
        }
        std::printf("%s\n", antwort.toUtf8().constData());
    }
    return 0;
}
