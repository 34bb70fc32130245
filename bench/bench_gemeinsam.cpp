/*
 * Shared helpers for the benchmarks: they make a cached test JPEG with ImageMagick, derive a copy
 * of it that carries an EXIF orientation block, time libjpeg entropy decoding of a file, and take
 * medians of timings. BenchFoto's file is the usual input to BenchFotoOrientierung, which writes
 * its copy beside it. Both write to a temporary name and rename it only on success, so any file at
 * a final path is whole and is reused later. Failure shows as an empty string.
 */
#include "bench/bench_gemeinsam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

// /usr/local/bin may hold a stand-in for convert; the real ImageMagick comes first.
QString convertProgramm()
{
    // The first path that exists wins; the bare name is left for QProcess to find on PATH.
    for (const char *p : { "/usr/bin/convert-im6.q16", "/usr/bin/convert" })
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    return QStringLiteral("convert");
}

} // namespace

QString BenchFoto(int breite, int hoehe, int saat)
{
    const QString ordner = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    QDir().mkpath(ordner);
    // The name holds only the size, not the seed, so BenchFoto(6000, 4000, 1) and BenchFoto(6000,
    // 4000, 12) both return plasma_6000x4000.jpg, whichever seed made it first.
    const QString pfad = QDir(ordner).absoluteFilePath(QStringLiteral("plasma_%1x%2.jpg").arg(breite).arg(hoehe));
    if (QFileInfo::exists(pfad))
        return pfad;
    std::fprintf(stderr, "making %s ...\n", qPrintable(pfad));
    const QString tmp = pfad + QStringLiteral(".tmp.jpg");
    const int rc = QProcess::execute(convertProgramm(),
        { QStringLiteral("-size"), QStringLiteral("%1x%2").arg(breite).arg(hoehe), QStringLiteral("-seed"),
            QString::number(saat), QStringLiteral("plasma:fractal"), QStringLiteral("-attenuate"),
            QStringLiteral("0.35"), QStringLiteral("+noise"), QStringLiteral("Gaussian"), QStringLiteral("-quality"),
            QStringLiteral("92"), QStringLiteral("-sampling-factor"), QStringLiteral("2x2"), QStringLiteral("-strip"),
            tmp });
    return rc == 0 && QFile::rename(tmp, pfad) ? pfad : QString();
}

QString BenchFotoOrientierung(const QString &foto, int orientierung)
{
    const QFileInfo fi(foto);
    // completeBaseName drops only the last suffix: plasma_6000x4000.jpg with orientation 6 gives
    // plasma_6000x4000_o6.jpg.
    const QString pfad
        = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("_o%1.jpg").arg(orientierung);
    if (QFileInfo::exists(pfad))
        return pfad;
    QFile quelle(foto);
    if (!quelle.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = quelle.readAll();
    if (!bytes.startsWith("\xFF\xD8"))
        return QString();
    // APP1: "Exif\0\0", a big-endian TIFF head, one directory with the orientation entry.
    QByteArray exif("\xFF\xE1\x00\x22"
                    "Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0",
        36);
    exif[29] = char(orientierung);
    QFile ziel(pfad + QStringLiteral(".tmp"));
    // The block goes right after the two SOI bytes. The write must cover the whole original plus
    // the 36 added bytes.
    if (!ziel.open(QIODevice::WriteOnly) || ziel.write(bytes.left(2) + exif + bytes.mid(2)) != bytes.size() + 36)
        return QString();
    ziel.close();
    return QFile::rename(ziel.fileName(), pfad) ? pfad : QString();
}

int Entropiedekodieren(const QString &pfad, bool koeffizienten)
{
    FILE *f = std::fopen(QFile::encodeName(pfad).constData(), "rb");
    if (!f)
        return 2;
    jpeg_decompress_struct info {};
    jpeg_error_mgr fehler {};
    info.err = jpeg_std_error(&fehler);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    if (koeffizienten) {
        jpeg_read_coefficients(&info);
    } else {
        jpeg_start_decompress(&info);
        std::vector<JSAMPLE> zeile(size_t(info.output_width) * size_t(info.output_components));
        JSAMPROW z = zeile.data();
        // Reading the last row after the skip consumes every scanline before
        // jpeg_finish_decompress.
        jpeg_skip_scanlines(&info, info.output_height - 1);
        jpeg_read_scanlines(&info, &z, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // v is a copy, so sorting leaves the caller's vector alone. {3,1,2} gives 2; {4,1,3,2} gives
    // (2+3)/2 = 2.5.
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}
