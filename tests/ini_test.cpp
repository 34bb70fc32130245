/*
 * Drives the PexIni functions and the TpexIniFile settings class through Qt Test, with each case
 * starting in a fresh temporary folder that init sets up. Data tables give raw file bytes, the
 * call to make, and the value or exact file bytes expected afterwards. Helpers at the top turn
 * readable notation into Windows-1252 or UTF-16LE bytes, read files back with a marker for a
 * missing file, and catch TkelFehler texts. Each read case runs through every reader: path, bytes,
 * open descriptor and the settings class, which must all agree. Write cases also check that only
 * the ini file is left in the folder.
 */
#include "framework/ke7_error.h"
#include "framework/pex_ini.h"
#include "tests/common/kel_test.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Selects which of the three file-changing calls a schreiben_data row makes. It is stored in the
// table as an int because that column is declared int, and schreiben casts it back.
enum class Op { Schreiben, Loeschen, Erase };

// Stands for "no file" in the tables.
const QByteArray kFehlt("<fehlt>");

// Readable notation of the ini rule sheet: ⏎ = CR LF, ↵ = LF. The text is stored as
// Windows-1252 (only Latin-1 characters are used) ...
QByteArray B(const char *utf8)
{
    // The notation marks are replaced only after decoding from UTF-8, so each ⏎ becomes the two
    // characters CR LF and each ↵ the single LF.
    QString s = QString::fromUtf8(utf8);
    s.replace(QStringLiteral("⏎"), QStringLiteral("\r\n")).replace(QStringLiteral("↵"), QStringLiteral("\n"));
    // toLatin1 turns each character up to U+00FF into its single byte. For example, B("[s]⏎")
    // gives the five bytes '[', 's', ']', CR, LF.
    return s.toLatin1();
}

// ... or as UTF-16LE with BOM.
QByteArray U(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("⏎"), QStringLiteral("\r\n")).replace(QStringLiteral("↵"), QStringLiteral("\n"));
    // FF FE is the little-endian byte order mark, so every result of U starts with it and always
    // has an even length.
    QByteArray b("\xFF\xFE", 2);
    // Each UTF-16 code unit is appended low byte first, so 'k' (006B) gives 6B 00. A character
    // such as 😀 is already two surrogate units in QString, so it becomes four bytes.
    for (const QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}
// Lets the tables pass UTF-8 literals straight in, keeping characters such as 漢 or Č that B cannot
// hold in one byte.
QByteArray U(const char *utf8)
{
    return U(QString::fromUtf8(utf8));
}

// Returns kFehlt rather than an empty array when opening fails, so an absent file and an empty
// file compare differently in the tables.
QByteArray dateiLesen(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return kFehlt;
    return f.readAll();
}

// Truncate makes an existing file hold exactly the given bytes. A failing QVERIFY2 or QCOMPARE
// here returns from this helper only, not from the calling slot.
void dateiSchreiben(const QString &path, const QByteArray &inhalt)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(inhalt), qint64(inhalt.size()));
}

// Lists every entry, hidden and system ones included, without . and .., sorted by name. A
// temporary file of any name left beside t.ini would therefore make the comparisons fail.
QStringList eintraege(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Modification time, used to prove that calls with nothing to change never rewrite the file.
QDateTime mtime(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

// The file is opened only so setFileTime can act on it. The modification time is moved well into
// the past, so a rewrite in the same second still shows up as a changed time.
void alteZeitSetzen(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
}

void schreibschutz(const QString &path)
{
    // Sets exactly the three read bits, which clears every write and execute bit.
    // schreibgeschuetzt later checks that WriteOwner is still clear after the failed calls.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// Runs the call and returns the text of a TkelFehler it throws, or a fixed marker when nothing is
// thrown. Exceptions of any other type are not caught here.
QString fehlerText(const std::function<void()> &aufruf)
{
    try {
        aufruf();
    } catch (const TkelFehler &e) {
        return e.text();
    }
    return QStringLiteral("<kein Fehler>");
}

// Pseudo-random bytes, the same on every run.
QByteArray zufall(int n, quint32 saat)
{
    // Uninitialized storage is fine because the loop assigns every one of the n bytes.
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        // quint32 arithmetic wraps modulo 2^32, so the sequence depends only on the seed. Each
        // muell_data row passes its own seed to get different bytes that are the same on every
        // run.
        saat = saat * 1103515245u + 12345u;
        // The cast to char keeps only the low eight bits of the shifted state, so each byte is
        // bits 16 to 23 of the new state.
        b[i] = char(saat >> 16);
    }
    return b;
}

} // namespace

// Qt Test runs each private slot as one test, once per row of its _data partner when there is one,
// and calls init before every run. The members therefore never carry files from one test or row
// into the next.
class IniTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString d; // the test's folder, with '/'
    QString pfad; // the ini file in it

private slots:
    void init()
    {
        // Replacing the unique_ptr destroys the previous QTemporaryDir, which removes its folder.
        // Every test and every data row therefore starts with an empty folder.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // The trailing slash lets tests build paths by plain concatenation, such as d +
        // "fehlt.ini".
        d = m_tmp->path() + QLatin1Char('/');
        pfad = d + QLatin1String("t.ini");
    }

    // ---- Reading --------------------------------------------------------------------------

    void lesen_data()
    {
        // Each row gives raw file bytes (or kFehlt for no file), the section and key asked for,
        // the default, and the value every reader must return.
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("erwartet");
        // No row's file holds the value D, so an expected D means the key must not be found.
        const QString D = QStringLiteral("D");

        // A lone CR ends a line just as LF and CR LF do, so a=1 is found in a file with no LF at
        // all.
        QTest::newRow("nur CR") << QByteArray("[s]\ra=1\r") << "s"
                                << "a" << D << "1";
        QTest::newRow("nur LF") << B("[s]↵a=1↵") << "s"
                                << "a" << D << "1";
        QTest::newRow("gemischt") << QByteArray("[s]\r\na=1\rb=2\nc=3") << "s"
                                  << "c" << D << "3";
        // Tab, vertical tab and blanks around the header, key and value are trimmed: " \v a = 1
        // \t" gives key a and value 1.
        QTest::newRow("leerraum") << B("\t[s]⏎ \v a = 1 \t⏎") << "s"
                                  << "a" << D << "1";
        // Form feed and the byte 1A are trimmed as well, so the a=1 between them still reads 1.
        QTest::newRow("ff und 1a") << QByteArray("[s]\r\n\f\x1a a=1 \x1a\r\n") << "s"
                                   << "a" << D << "1";
        // The header name is trimmed to Foto. Text after the first ] on the header line belongs to
        // no key, so in the next row x falls back to D while a on the following line is found.
        QTest::newRow("kopf getrimmt") << B("[ Foto ]x=1⏎a=2⏎") << "Foto"
                                       << "a" << D << "2";
        QTest::newRow("text nach ]") << B("[ Foto ]x=1⏎a=2⏎") << "Foto"
                                     << "x" << D << "D";
        // The section name ends at the first ], so [a]b] names section a.
        QTest::newRow("erste ]") << B("[a]b]⏎k=1⏎") << "a"
                                 << "k" << D << "1";
        // A header without any ] still names a section, here s.
        QTest::newRow("ohne ]") << B("[s⏎k=1⏎") << "s"
                                << "k" << D << "1";
        // Only a ; that begins the trimmed line makes a comment, so key a is hidden. Inside a
        // value the ; is kept, and the next row reads b as "x ;y", inner blank included.
        QTest::newRow("kommentar") << B("[s]⏎ ;a=1⏎b=x ;y⏎") << "s"
                                   << "a" << D << "D";
        QTest::newRow("; im wert") << B("[s]⏎ ;a=1⏎b=x ;y⏎") << "s"
                                   << "b" << D << "x ;y";
        // # is an ordinary key character here, so #a is a key like any other.
        QTest::newRow("# kein kommentar") << B("[s]⏎#a=1⏎") << "s"
                                          << "#a" << D << "1";
        // The key ends at the first =. Any later = and brackets belong to the value, whose outer
        // blanks are trimmed.
        QTest::newRow("= und [ im wert") << B("[s]⏎  k  =  a=b [x] ⏎") << "s"
                                         << "k" << D << "a=b [x]";
        // A line without = defines no key, and the next row shows it does not hide a later k=1 in
        // the same section.
        QTest::newRow("zeile ohne =") << B("[s]⏎n⏎") << "s"
                                      << "n" << D << "D";
        QTest::newRow("ohne = dann schluessel") << B("[s]⏎k⏎k=1⏎") << "s"
                                                << "k" << D << "1";
        // Lines before the first header belong to no section, not even the empty one. The next row
        // shows that an explicit [] does make a section named "" that can be read.
        QTest::newRow("vor erster sektion") << B("k=1⏎[s]⏎") << ""
                                            << "k" << D << "D";
        QTest::newRow("leere sektion []") << B("[]⏎k=1⏎") << ""
                                          << "k" << D << "1";
        // A line with nothing before = yields no key, so asking for the empty key returns the
        // default.
        QTest::newRow("leerer schluessel") << B("[s]⏎=x⏎") << "s"
                                           << "" << D << "D";
        // Section and key names match regardless of case, umlauts included: [Bäder] matches BÄDER
        // and Öl matches öl.
        QTest::newRow("umlaute ohne gross/klein") << B("[Bäder]⏎Öl=1⏎") << "BÄDER"
                                                  << "öl" << D << "1";
        // Case matching is one character to one character, so ß is not matched by SS.
        QTest::newRow("ß ist nicht SS") << B("[s]⏎ß=1⏎") << "s"
                                        << "SS" << D << "D";
        // Blanks around the asked section and key are ignored. The next row shows a tab in the
        // asked key is kept, so "k\t" does not match k, although tabs around keys in the file are
        // trimmed.
        QTest::newRow("namen ohne leerzeichen") << B("[s]⏎k=1⏎") << " s "
                                                << " k " << D << "1";
        QTest::newRow("tab bleibt im namen") << B("[s]⏎k=1⏎") << "s"
                                             << "k\t" << D << "D";
        // Only the first section with a matching name is searched, so the k=1 in the second [s] is
        // never seen.
        QTest::newRow("doppelte sektion") << B("[s]⏎[s]⏎k=1⏎") << "s"
                                          << "k" << D << "D";
        // [S] comes first and matches s, so its value 1 wins over the later [s]. Within one
        // section, the next row shows, the first of duplicate keys wins.
        QTest::newRow("erste sektion") << B("[S]⏎k=1⏎[s]⏎k=2⏎") << "s"
                                       << "k" << D << "1";
        QTest::newRow("erster schluessel") << B("[s]⏎k=1⏎k=2⏎") << "s"
                                           << "k" << D << "1";
        // An empty value is returned as empty, not replaced by the default.
        QTest::newRow("leerer wert") << B("[s]⏎k=⏎") << "s"
                                     << "k" << D << "";
        // One pair of matching quotes around the trimmed value is removed and the blanks inside it
        // are kept, so "  \" a \"  " reads as " a ".
        QTest::newRow("anfuehrung") << B("[s]⏎k=  \" a \"  ⏎") << "s"
                                    << "k" << D << " a ";
        // Only the outer pair is removed, whether ' or ", so '"x"' reads "x". The next rows keep
        // mismatched quotes, reduce "" to empty and keep a single " as it is.
        QTest::newRow("eine anfuehrung") << B("[s]⏎k='\"x\"'⏎") << "s"
                                         << "k" << D << "\"x\"";
        QTest::newRow("ungleiche anfuehrung") << B("[s]⏎k=\"x'⏎") << "s"
                                              << "k" << D << "\"x'";
        QTest::newRow("leere anfuehrung") << B("[s]⏎k=\"\"⏎") << "s"
                                          << "k" << D << "";
        QTest::newRow("einzelnes zeichen") << B("[s]⏎k=\"⏎") << "s"
                                           << "k" << D << "\"";
        // Values are cut to 2047 characters, so 3000 x characters read back as 2047.
        QTest::newRow("2047") << B("[s]⏎k=") + QByteArray(3000, 'x') << "s"
                              << "k" << D << QString(2047, u'x');
        // Quote removal comes before the cut. Stripping the pair leaves 2047 x plus y, which is
        // 2048 characters, and the cut to 2047 then drops the y.
        QTest::newRow("2047 ohne anfuehrung") << B("[s]⏎k=\"") + QByteArray(2047, 'x') + "y\""
                                              << "s"
                                              << "k" << D << QString(2047, u'x');
        // With no file the default is returned with its right-hand blanks trimmed, so "ab  " comes
        // back as "ab". The next row shows leading blanks are kept.
        QTest::newRow("keine datei") << kFehlt << "s"
                                     << "k"
                                     << "ab  "
                                     << "ab";
        QTest::newRow("vorgabe links") << kFehlt << "s"
                                       << "k"
                                       << " ab"
                                       << " ab";
        // A null default reads back as the empty string.
        QTest::newRow("vorgabe null") << kFehlt << "s"
                                      << "k" << QString() << "";
        // A UTF-8 byte order mark is not skipped. Its three bytes stay in front of [s], so that
        // line is no header and s is not found, while the next row finds [t].
        QTest::newRow("utf-8 bom kein kopf") << QByteArray("\xEF\xBB\xBF") + B("[s]⏎k=1⏎[t]⏎j=2⏎") << "s"
                                             << "k" << D << "D";
        QTest::newRow("utf-8 bom zweite") << QByteArray("\xEF\xBB\xBF") + B("[s]⏎k=1⏎[t]⏎j=2⏎") << "t"
                                          << "j" << D << "2";
        // Bytes without the FF FE mark are decoded as Windows-1252, never as UTF-8, so C3 A4 80
        // gives three characters, the last one the euro sign.
        QTest::newRow("utf-8 bytes als 1252") << QByteArray("[s]\r\nk=\xC3\xA4\x80\r\n") << "s"
                                              << "k" << D << QString::fromUtf8("Ã¤€");
        // The explicit length keeps the NUL in the data. The NUL does not end the value and is
        // read as U+0000 inside it.
        QTest::newRow("nul") << QByteArray("[s]\r\nk=a\0b\r\n", 12) << "s"
                             << "k" << D << QString::fromUtf8("a\0b", 3);
        // With the FF FE mark the file is read as UTF-16LE. Case-insensitive matching then covers
        // Č and č, and the surrogate pair of 😀 is kept whole.
        QTest::newRow("utf-16") << U("[Čapek]⏎漢=Ørsted 😀⏎") << "čapek"
                                << "漢" << D << QString::fromUtf8("Ørsted 😀");
        QTest::newRow("utf-16 nur LF") << U("[s]↵k=1↵") << "s"
                                       << "k" << D << "1";
        // FE FF is not taken as a mark. Read as Windows-1252, the zero bytes mixed into the text
        // keep section s from being found, so the default comes back.
        QTest::newRow("utf-16 be ist 1252") << QByteArray("\xFE\xFF\0[\0s\0]\0\r\0\n\0k\0=\0001", 20) << "s"
                                            << "k" << D << "D";
        // A file holding only the mark has no sections, so the default is returned.
        QTest::newRow("nur bom") << QByteArray("\xFF\xFE") << "s"
                                 << "k" << D << "D";
        // A lone odd byte after UTF-16 content is still read as one more character, so the value
        // becomes 1 followed by 2, that is 12.
        QTest::newRow("ungerade utf-16") << U("[s]⏎k=1") + "2"
                                         << "s"
                                         << "k" << D << "12";
    }
    // Checks every row through all readers: the path-based lesen, schluesselVorhanden, the
    // TpexIniFile reader, the byte-based lesenAusDaten and lesenOffen on a descriptor this test
    // opens itself.
    void lesen()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, def);
        QFETCH(QString, erwartet);
        // For kFehlt nothing is written, and because init made a fresh folder, pfad really is
        // absent.
        if (inhalt != kFehlt)
            dateiSchreiben(pfad, inhalt);
        QCOMPARE(PexIni::lesen(pfad, section, key, def), erwartet);
        const QString nichts = QStringLiteral("<nichts>");
        // A key counts as present exactly when lesen with a marker default returns something else,
        // so an empty value still counts as present.
        QCOMPARE(PexIni::schluesselVorhanden(pfad, section, key), PexIni::lesen(pfad, section, key, nichts) != nichts);
        QCOMPARE(TpexIniFile(pfad).readString(section, key, def), erwartet);
        // The one-key readers give the same value from the bytes and from the open file.
        if (inhalt != kFehlt) {
            QCOMPARE(PexIni::lesenAusDaten(inhalt, section, key, def), erwartet);
            // The descriptor is opened with O_CLOEXEC, and fstat supplies the size passed to
            // lesenOffen together with the folder d and the bare name t.ini.
            const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            struct stat st;
            QCOMPARE(::fstat(fd, &st), 0);
            const QString offen = PexIni::lesenOffen(fd, st.st_size, d, "t.ini", section, key, def);
            ::close(fd);
            // Compared only after close, because a failing QCOMPARE returns from the slot and
            // would leave the descriptor open.
            QCOMPARE(offen, erwartet);
        }
    }

    void listen_data()
    {
        // Rows give file bytes, the section whose keys are wanted or a null QString for the list
        // of section names, and the expected names in file order.
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("section"); // null: the section names
        QTest::addColumn<QStringList>("erwartet");
        // Comment lines and lines without = give no key. a and A are both listed, as they are
        // written.
        QTest::newRow("schluessel") << B("[s]⏎a=1⏎;c=2⏎n⏎A=3⏎") << "s" << QStringList { "a", "A" };
        // Only the first section matching S regardless of case is listed, here [s] with key a. The
        // later [S] holding b is skipped.
        QTest::newRow("erste sektion") << B("[s]⏎a=1⏎[t]⏎u=1⏎[S]⏎b=1⏎") << "S" << QStringList { "a" };
        // Empty keys are left out, and the blank and tab around " k\t" are trimmed from the listed
        // name.
        QTest::newRow("ohne leere schluessel") << B("[s]⏎=x⏎ k\t=1⏎") << "s" << QStringList { "k" };
        // Keys that would match each other are still listed once per line, in their own spelling.
        QTest::newRow("doppelte schluessel") << B("[s]⏎k=1⏎K=2⏎") << "s" << QStringList { "k", "K" };
        QTest::newRow("sektion fehlt") << B("[s]⏎a=1⏎") << "t" << QStringList {};
        QTest::newRow("datei fehlt") << kFehlt << "t" << QStringList {};
        // Section names are listed trimmed and in file order, including names that differ only in
        // case.
        QTest::newRow("sektionen") << B("[A]⏎[ b ]⏎[a]⏎") << QString() << QStringList { "A", "b", "a" };
        // As in lesen_data, the UTF-8 mark hides the first header, so only t is listed.
        QTest::newRow("sektionen utf-8 bom")
            << QByteArray("\xEF\xBB\xBF") + B("[s]⏎k=1⏎[t]⏎j=2⏎") << QString() << QStringList { "t" };
        // A key before the first header is ignored, a header without ] counts (t), a commented
        // header does not, and [] adds the empty name.
        QTest::newRow("sektionen mit vorspann")
            << B("a=1⏎[s]⏎ [ t⏎;[u]⏎[]⏎") << QString() << QStringList { "s", "t", "" };
        QTest::newRow("keine sektionen") << kFehlt << QString() << QStringList {};
    }
    void listen()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, section);
        QFETCH(QStringList, erwartet);
        if (inhalt != kFehlt)
            dateiSchreiben(pfad, inhalt);
        // A single TpexIniFile serves the whole row, and its list readers must match the PexIni
        // ones.
        const TpexIniFile ini(pfad);
        // Only a null QString selects section-name mode. An empty but non-null section such as ""
        // would list the keys of [].
        if (section.isNull()) {
            QCOMPARE(PexIni::sektionen(pfad), erwartet);
            QCOMPARE(ini.readSections(), erwartet);
            // Each listed name must also be reported as existing by both APIs.
            for (const QString &s : erwartet)
                QVERIFY(PexIni::sektionVorhanden(pfad, s) && ini.sectionExists(s));
        } else {
            QCOMPARE(PexIni::schluessel(pfad, section), erwartet);
            QCOMPARE(ini.readSection(section), erwartet);
            for (const QString &k : erwartet)
                QVERIFY(PexIni::schluesselVorhanden(pfad, section, k) && ini.valueExists(section, k));
        }
    }

    void vorhanden()
    {
        // An empty section still exists and is found with surrounding blanks and in other case. A
        // line without =, a commented key and any name in a missing file are not found.
        dateiSchreiben(pfad, B("[leer]⏎[s]⏎n⏎;k=1⏎"));
        QVERIFY(PexIni::sektionVorhanden(pfad, QStringLiteral(" LEER ")));
        QVERIFY(!PexIni::sektionVorhanden(pfad, QStringLiteral("t")));
        QVERIFY(!PexIni::schluesselVorhanden(pfad, QStringLiteral("s"), QStringLiteral("n")));
        QVERIFY(!PexIni::schluesselVorhanden(pfad, QStringLiteral("s"), QStringLiteral(";k")));
        QVERIFY(!PexIni::sektionVorhanden(d + QLatin1String("fehlt.ini"), QStringLiteral("s")));
    }

    // ---- Writing --------------------------------------------------------------------------

    void schreiben_data()
    {
        // Rows give the starting bytes (kFehlt means no file), the operation, section, key and
        // value, the expected return, and the exact bytes after the call. For refused calls those
        // bytes are the starting ones.
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("nachher");
        // Short names keep the rows compact, and the ints match the int op column.
        const int W = int(Op::Schreiben);
        const int L = int(Op::Loeschen);
        const int E = int(Op::Erase);

        // A new file gets the header and the entry, each ended by CR LF.
        QTest::newRow("neue datei") << kFehlt << W << "s"
                                    << "k"
                                    << "v" << true << B("[s]⏎k=v⏎");
        // Blanks around section and key names are trimmed before they are written.
        QTest::newRow("namen ohne leerzeichen") << kFehlt << W << " t "
                                                << " k "
                                                << "v" << true << B("[t]⏎k=v⏎");
        // An existing key keeps its own spelling k when written as K, and the open last line gets
        // a CR LF.
        QTest::newRow("schreibweise bleibt") << B("[s]⏎k=a") << W << "s"
                                             << "K"
                                             << "b" << true << B("[s]⏎k=b⏎");
        // The replaced line keeps everything up to and including = (indent, case, the blank before
        // =) and its own ending becomes CR LF. The other lines keep their LF.
        QTest::newRow("einzug bleibt") << B("[s]⏎  Key = 1 ↵x=2↵") << W << "S"
                                       << "key"
                                       << "9" << true << B("[s]⏎  Key =9⏎x=2↵");
        // The value is written exactly as given, blanks included, although a later read would trim
        // them. The next row shows no quoting or escaping is added.
        QTest::newRow("wert wie gegeben") << B("[s]⏎") << W << "s"
                                          << "k"
                                          << " x " << true << B("[s]⏎k= x ⏎");
        QTest::newRow("nichts maskiert") << B("[s]⏎") << W << "s"
                                         << "k"
                                         << "\"a;b#c=d" << true << B("[s]⏎k=\"a;b#c=d⏎");
        // A CR or LF in the value is refused, so false is returned and the file is left as it was.
        QTest::newRow("wert mit LF") << B("[s]⏎") << W << "s"
                                     << "k"
                                     << "a\nb" << false << B("[s]⏎");
        QTest::newRow("wert mit CR") << B("[s]⏎k=1⏎") << W << "s"
                                     << "k"
                                     << "a\rb" << false << B("[s]⏎k=1⏎");
        // A new key goes after the section's last key line, before trailing comments and blank
        // lines: b=2 lands after a=1 and before ;c.
        QTest::newRow("nach letztem eintrag") << B("[s]⏎a=1⏎;c⏎⏎[t]⏎") << W << "s"
                                              << "b"
                                              << "2" << true << B("[s]⏎a=1⏎b=2⏎;c⏎⏎[t]⏎");
        // With no key line in the section, the new key follows the header directly.
        QTest::newRow("nach kopf") << B("[s]⏎;c⏎[t]⏎") << W << "s"
                                   << "b"
                                   << "2" << true << B("[s]⏎b=2⏎;c⏎[t]⏎");
        // A line without = counts as content, so the new key comes after n but before the blank
        // line.
        QTest::newRow("nach zeile ohne =") << B("[s]⏎n⏎⏎") << W << "s"
                                           << "b"
                                           << "2" << true << B("[s]⏎n⏎b=2⏎⏎");
        // When the last line has no ending, CR LF is added before the new line, both after a key
        // and after a bare header.
        QTest::newRow("eintrag am dateiende") << B("[s]⏎a=1") << W << "s"
                                              << "b"
                                              << "2" << true << B("[s]⏎a=1⏎b=2⏎");
        QTest::newRow("kopf am dateiende") << B("[s]") << W << "s"
                                           << "b"
                                           << "2" << true << B("[s]⏎b=2⏎");
        // In a CR-only file the new line follows a=1's CR and ends with CR LF, while the existing
        // endings stay CR.
        QTest::newRow("nach CR") << QByteArray("[s]\ra=1\r") << W << "s"
                                 << "b"
                                 << "2" << true << QByteArray("[s]\ra=1\rb=2\r\n");
        // With duplicate headers, the first one receives the key.
        QTest::newRow("erste von zwei sektionen") << B("[s]⏎[s]⏎") << W << "S"
                                                  << "k"
                                                  << "1" << true << B("[s]⏎k=1⏎[s]⏎");
        // A missing section is appended at the end of the file, after the open last line has been
        // closed with CR LF.
        QTest::newRow("neue sektion") << B("[a]⏎x=1") << W << "b"
                                      << "k"
                                      << "v" << true << B("[a]⏎x=1⏎[b]⏎k=v⏎");
        // The LF ending of the last line is kept, while the appended section uses CR LF.
        QTest::newRow("neue sektion nach LF") << B("[a]↵") << W << "b"
                                              << "k"
                                              << "v" << true << B("[a]↵[b]⏎k=v⏎");
        QTest::newRow("neue sektion nach kommentar") << B("[a]⏎;c⏎") << W << "b"
                                                     << "k"
                                                     << "v" << true << B("[a]⏎;c⏎[b]⏎k=v⏎");
        // An empty file is handled like a missing one.
        QTest::newRow("leere datei") << QByteArray("") << W << "b"
                                     << "k"
                                     << "v" << true << B("[b]⏎k=v⏎");
        // Key lines before the first header stay where they are.
        QTest::newRow("vorspann bleibt") << B("x=1⏎") << W << "s"
                                         << "k"
                                         << "v" << true << B("x=1⏎[s]⏎k=v⏎");
        // The explicit lengths keep the NUL bytes. Other lines stay byte for byte, and k=v goes
        // right after the header.
        QTest::newRow("nul bleibt") << QByteArray("a\0=1\r\n[s]\r\n;\0\r\n", 15) << W << "s"
                                    << "k"
                                    << "v" << true << QByteArray("a\0=1\r\n[s]\r\nk=v\r\n;\0\r\n", 20);
        // Key names that are empty or blank, contain =, a tab or a line break, or begin with ; or
        // [, are all refused, and the file is not touched.
        QTest::newRow("leerer schluessel") << B("[s]⏎") << W << "s"
                                           << ""
                                           << "v" << false << B("[s]⏎");
        QTest::newRow("nur leerzeichen") << B("[s]⏎") << W << "s"
                                         << "  "
                                         << "v" << false << B("[s]⏎");
        QTest::newRow("schluessel mit =") << B("[s]⏎") << W << "s"
                                          << "a=b"
                                          << "v" << false << B("[s]⏎");
        QTest::newRow("schluessel mit ;") << B("[s]⏎") << W << "s"
                                          << ";k"
                                          << "v" << false << B("[s]⏎");
        QTest::newRow("schluessel mit [") << B("[s]⏎") << W << "s"
                                          << "[k"
                                          << "v" << false << B("[s]⏎");
        QTest::newRow("schluessel tab ;") << B("[s]⏎") << W << "s"
                                          << "\t;k"
                                          << "v" << false << B("[s]⏎");
        QTest::newRow("schluessel mit tab") << B("[s]⏎") << W << "s"
                                            << "k\t"
                                            << "v" << false << B("[s]⏎");
        QTest::newRow("schluessel mit LF") << B("[s]⏎") << W << "s"
                                           << "k\nj"
                                           << "v" << false << B("[s]⏎");
        // Section names containing ], CR or a tab are refused, and with no starting file none is
        // created.
        QTest::newRow("sektion mit ]") << B("[s]⏎") << W << "a]b"
                                       << "k"
                                       << "v" << false << B("[s]⏎");
        QTest::newRow("sektion mit CR") << B("[s]⏎") << W << "a\rb"
                                        << "k"
                                        << "v" << false << B("[s]⏎");
        QTest::newRow("sektion mit tab") << kFehlt << W << "\ts"
                                         << "k"
                                         << "v" << false << kFehlt;
        // The empty section name is allowed and written as [].
        QTest::newRow("leere sektion") << kFehlt << W << ""
                                       << "k"
                                       << "v" << true << B("[]⏎k=v⏎");
        // A [ in a section and a ] in a key are both accepted, giving the header [[x] and the key
        // k].
        QTest::newRow("sektion mit [") << kFehlt << W << "[x"
                                       << "k]"
                                       << "v" << true << B("[[x]⏎k]=v⏎");
        // Writing the value already stored returns true and leaves the bytes alone, LF ending
        // included.
        QTest::newRow("gleicher wert") << B("[s]⏎k=1↵") << W << "s"
                                       << "K"
                                       << "1" << true << B("[s]⏎k=1↵");
        // A change in case only still counts as a change.
        QTest::newRow("nur gross/klein") << B("[s]⏎k=a⏎") << W << "s"
                                         << "k"
                                         << "A" << true << B("[s]⏎k=A⏎");
        // The stored text after = is " 1", not "1", so writing 1 still rewrites the line.
        QTest::newRow("leerzeichen nach =") << B("[s]⏎k = 1⏎") << W << "s"
                                            << "k"
                                            << "1" << true << B("[s]⏎k =1⏎");
        // A file of only FF FE stays UTF-16, and the new section follows a CR LF, so the result
        // starts with an empty line.
        QTest::newRow("nur bom") << QByteArray("\xFF\xFE") << W << "s"
                                 << "k"
                                 << "v" << true << U("⏎[s]⏎k=v⏎");
        QTest::newRow("utf-16 wert") << U("[s]⏎k=1⏎") << W << "s"
                                     << "k"
                                     << "Ł" << true << U("[s]⏎k=Ł⏎");
        // The lone trailing byte x becomes a line of its own and is ended before the new section.
        QTest::newRow("utf-16 ungerade") << U("[a]⏎") + "x" << W << "b"
                                         << "k"
                                         << "v" << true << U("[a]⏎x⏎[b]⏎k=v⏎");
        QTest::newRow("utf-16 neue sektion") << U("[a]↵x=1↵") << W << "漢"
                                             << "k"
                                             << "v" << true << U("[a]↵x=1↵[漢]⏎k=v⏎");
        // A value outside Windows-1252 turns the whole file into UTF-16LE with its mark. The old
        // bytes are decoded so nothing is lost: E4 becomes ä, 80 becomes €, and 81 is kept as
        // U+0081.
        QTest::newRow("verlustfrei") << QByteArray("[s]\r\nk=\xE4\r\n;\x80\x81\r\n") << W << "s"
                                     << "j"
                                     << "Čapek 漢" << true << U("[s]⏎k=ä⏎j=Čapek 漢⏎;€\u0081⏎");
        // A section name outside Windows-1252 converts the file the same way, and the existing LF
        // stays.
        QTest::newRow("verlustfrei sektion") << B("[s]↵") << W << "Łódź"
                                             << "k"
                                             << "v" << true << U("[s]↵[Łódź]⏎k=v⏎");
        QTest::newRow("verlustfrei neu") << kFehlt << W << "s"
                                         << "k"
                                         << "ł" << true << U("[s]⏎k=ł⏎");
        // Text lying entirely inside Windows-1252 is stored as single bytes, each character as the
        // byte shown, instead of switching to UTF-16.
        QTest::newRow("cp1252 bleibt") << kFehlt << W << "s"
                                       << "k"
                                       << "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ÿ" << true
                                       << QByteArray(
                                              "[s]\r\nk=\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                                              "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F \xFF\r\n");

        // Deleting matches section and key regardless of case and removes the key's whole line.
        QTest::newRow("loeschen") << B("[s]⏎k=1⏎") << L << "S"
                                  << "K"
                                  << "" << true << B("[s]⏎");
        // Only the first matching key line goes. The commented ;k=0 and the later k=3 stay.
        QTest::newRow("loeschen nur erster") << B("[s]⏎;k=0⏎k=1⏎j=2⏎k=3") << L << "s"
                                             << "k"
                                             << "" << true << B("[s]⏎;k=0⏎j=2⏎k=3");
        // A last line without an ending can be deleted, and the line before it keeps its CR LF.
        QTest::newRow("loeschen letzte zeile") << B("[s]⏎j=2⏎k=1") << L << "s"
                                               << "k"
                                               << "" << true << B("[s]⏎j=2⏎");
        // Only the first [s] is searched, so the key in the second one stays.
        QTest::newRow("loeschen zweite sektion nicht") << B("[s]⏎[s]⏎k=1⏎") << L << "s"
                                                       << "k"
                                                       << "" << true << B("[s]⏎[s]⏎k=1⏎");
        // A line without = is no key and stays.
        QTest::newRow("loeschen zeile ohne =") << B("[s]⏎k⏎") << L << "s"
                                               << "k"
                                               << "" << true << B("[s]⏎k⏎");
        // Deleting from a missing section or file succeeds, and no file is created.
        QTest::newRow("loeschen sektion fehlt") << B("[s]⏎k=1⏎") << L << "t"
                                                << "k"
                                                << "" << true << B("[s]⏎k=1⏎");
        QTest::newRow("loeschen datei fehlt") << kFehlt << L << "s"
                                              << "k"
                                              << "" << true << kFehlt;
        QTest::newRow("loeschen utf-16") << U("[s]⏎k=1⏎j=2⏎") << L << "s"
                                         << "k"
                                         << "" << true << U("[s]⏎j=2⏎");

        // Erasing drops the header, key lines and blank lines of the section but keeps its comment
        // lines, so ;1 stays next to ;0 and [t] is untouched.
        QTest::newRow("erase") << B(";0⏎[s]⏎;1⏎a=1⏎⏎[t]⏎;2⏎") << E << "s"
                               << ""
                               << "" << true << B(";0⏎;1⏎[t]⏎;2⏎");
        // Only the first section matching " s " is erased, so the later [S] stays.
        QTest::newRow("erase erste") << B("[s]⏎a=1⏎[t]⏎[S]⏎b=1⏎") << E << " s "
                                     << ""
                                     << "" << true << B("[t]⏎[S]⏎b=1⏎");
        // A section running to the end of the file, including a line without = and no final line
        // end, is erased whole.
        QTest::newRow("erase am ende") << B("[a]⏎[s]⏎n⏎k=1") << E << "s"
                                       << ""
                                       << "" << true << B("[a]⏎");
        QTest::newRow("erase sektion fehlt") << B("[a]⏎") << E << "s"
                                             << ""
                                             << "" << true << B("[a]⏎");
        QTest::newRow("erase datei fehlt") << kFehlt << E << "s"
                                           << ""
                                           << "" << true << kFehlt;
        QTest::newRow("erase utf-16") << U("[s]⏎k=1⏎[t]⏎") << E << "s"
                                      << ""
                                      << "" << true << U("[t]⏎");
    }
    void schreiben()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(int, op);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QByteArray, nachher);
        if (inhalt != kFehlt)
            dateiSchreiben(pfad, inhalt);
        bool ergebnis = false;
        // Casts the table's int back to Op, and each case makes one of the three changing calls.
        switch (Op(op)) {
        case Op::Schreiben:
            ergebnis = PexIni::schreiben(pfad, section, key, value);
            break;
        case Op::Loeschen:
            ergebnis = PexIni::schluesselLoeschen(pfad, section, key);
            break;
        case Op::Erase:
            ergebnis = PexIni::sektionLoeschen(pfad, section);
            break;
        }
        QCOMPARE(ergebnis, ok);
        // dateiLesen gives kFehlt for a missing file, so rows that must not create one expect
        // kFehlt here.
        QCOMPARE(dateiLesen(pfad), nachher);
        // No temporary file is left behind.
        QCOMPARE(eintraege(d), nachher == kFehlt ? QStringList() : QStringList { "t.ini" });
    }

    // Several writes in one go give exactly the bytes of the same writes one by one, on the
    // path that appends new sections as well as on the general one.
    void mehrereWieEinzeln_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        // Each step is split on |, so every row writes exactly two separators and no value
        // contains one.
        QTest::addColumn<QStringList>("schritte"); // section|key|value
        // Sections a and A and keys in different case make the third step land in [a] on both
        // paths.
        QTest::newRow("neue datei") << kFehlt << QStringList { "a|TITELNAME|1", "b|TITELNAME|2", "A|titelname|3" };
        // The file ends without a line end, and the names come with blanks and in other case.
        QTest::newRow("neue sektionen, offenes ende")
            << QByteArray("[x]\r\nk=1") << QStringList { "y|k|2", " y |K|3", "z|j|4", "Y|m|5" };
        // The commented ;c is no key, so c is added. 2014 is a new section appended at the end.
        QTest::newRow("vorhandene sektion") << QByteArray("[2012]\r\n;c\r\na=1\r\n\r\n[2013]\r\nb=2\r\n")
                                            << QStringList { "2012|c|3", "2013|b|4", "2014|d|5", "2012|a|6" };
        // The first step leaves Windows-1252, so the batch must switch to UTF-16 just as the
        // single write does.
        QTest::newRow("ausserhalb 1252") << QByteArray("[x]\r\n") << QStringList { "neu|k|Čapek", "neu2|k|x" };
        QTest::newRow("nur bom") << QByteArray("\xFF\xFE") << QStringList { "s|k|v", "t|k|w" };
        QTest::newRow("leer") << QByteArray("") << QStringList {};
    }
    void mehrereWieEinzeln()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QStringList, schritte);
        QList<PexIni::Eintrag> eintraege;
        // std::as_const keeps the range loop from detaching the shared list.
        for (const QString &schritt : std::as_const(schritte)) {
            const QStringList t = schritt.split(QLatin1Char('|'));
            eintraege.append({ t[0], t[1], t[2] });
        }
        // A second file with the same start receives the single writes, so both paths begin from
        // equal bytes.
        const QString einzeln = d + QLatin1String("einzeln.ini");
        if (inhalt != kFehlt) {
            dateiSchreiben(pfad, inhalt);
            dateiSchreiben(einzeln, inhalt);
        }
        // Single writes happen first, in list order, and the batch on pfad must then match them
        // byte for byte.
        for (const PexIni::Eintrag &e : std::as_const(eintraege))
            QVERIFY(PexIni::schreiben(einzeln, e.section, e.key, e.wert));
        QVERIFY(PexIni::schreibenMehrere(pfad, eintraege));
        QCOMPARE(dateiLesen(pfad), dateiLesen(einzeln));

        // One refused name refuses the whole batch and leaves the file as it was.
        const QByteArray vorher = dateiLesen(pfad);
        // ] in a section name is refused, so the batch, including the steps that would be fine
        // alone, must write nothing.
        eintraege.append({ QStringLiteral("neu]"), QStringLiteral("k"), QStringLiteral("v") });
        QVERIFY(!PexIni::schreibenMehrere(pfad, eintraege));
        QCOMPARE(dateiLesen(pfad), vorher);
    }

    void alleWerte()
    {
        // Sections a and A both hold T, b has no t, and c holds a quoted value.
        dateiSchreiben(pfad, "[a]\r\nT=1\r\n[b]\r\nx=2\r\n[A]\r\nT=3\r\n[c]\r\nt=\" q \"\r\n");
        const QList<PexIni::Eintrag> w = PexIni::alleWerte(pfad, QStringLiteral("t"));
        QStringList text;
        for (const PexIni::Eintrag &e : w)
            text.append(e.section + QLatin1Char('=') + e.wert);
        // One entry per section in file order, with the key matched regardless of case. b gives an
        // empty value, A gives 1 because lookup finds [a] first, and the quotes around c's value
        // are stripped.
        QCOMPARE(text, (QStringList { "a=1", "b=", "A=1", "c= q " }));
        // A missing file gives an empty list.
        QVERIFY(PexIni::alleWerte(d + QLatin1String("fehlt.ini"), QStringLiteral("t")).isEmpty());
    }

    void geschriebenWirdGelesen_data()
    {
        // value is written into [TITEL], and gelesen is what lesen must then return.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("gelesen");
        QTest::newRow("einfach") << "Urlaub an der Ostsee"
                                 << "Urlaub an der Ostsee";
        // A round trip loses outer blanks and tabs, and the next row shows outer quotes are lost
        // too, because reading strips them.
        QTest::newRow("leerraum") << " x\t"
                                  << "x";
        QTest::newRow("anfuehrung") << "' a '"
                                    << " a ";
        QTest::newRow("leer") << ""
                              << "";
        QTest::newRow("emoji") << "Foto 😀"
                               << "Foto 😀";
        // Ž is outside Latin-1 but inside Windows-1252, and 3000 of them read back as 2047.
        QTest::newRow("lang") << QString(3000, u'Ž') << QString(2047, u'Ž');
        // The 2047 cut counts UTF-16 units. 2046 x plus the two surrogates of 😀 makes 2048 units,
        // and the result keeps no half pair, only the 2046 x.
        QTest::newRow("paar an der grenze") << QString(2046, u'x') + QString::fromUtf8("😀") << QString(2046, u'x');
    }
    void geschriebenWirdGelesen()
    {
        QFETCH(QString, value);
        QFETCH(QString, gelesen);
        // The stored names are upper case, written in lower case and read back in upper case, so
        // matching is checked in both directions.
        dateiSchreiben(pfad, B("[TITEL]⏎TITELNAME=alt⏎"));
        QVERIFY(PexIni::schreiben(pfad, QStringLiteral("titel"), QStringLiteral("titelname"), value));
        QCOMPARE(PexIni::lesen(pfad, QStringLiteral("TITEL"), QStringLiteral("TITELNAME")), gelesen);
    }

    // ---- Encoding -------------------------------------------------------------------------

    void cp1252()
    {
        // All 256 byte values in order, so text[i] is the decoding of byte i.
        QByteArray alle;
        for (int i = 0; i < 256; ++i)
            alle.append(char(i));
        const QString text = PexIni::vonCp1252(alle);
        QCOMPARE(text.size(), 256);
        // Bytes 80, 8E and 9F decode to other characters, 81 and 8D keep their own code point, and
        // from A0 up each byte equals its Latin-1 character.
        QCOMPARE(text[0x00], QChar(0x0000));
        QCOMPARE(text[0x80], QChar(0x20AC));
        QCOMPARE(text[0x81], QChar(0x0081));
        QCOMPARE(text[0x8D], QChar(0x008D));
        QCOMPARE(text[0x8E], QChar(0x017D));
        QCOMPARE(text[0x9F], QChar(0x0178));
        QCOMPARE(text[0xA0], QChar(0x00A0));
        QCOMPARE(text[0xFF], QChar(0x00FF));
        bool ok = false;
        // Mapping all 256 characters back must give the same bytes and set ok, so the table is one
        // to one.
        QCOMPARE(PexIni::nachCp1252(text, &ok), alle);
        QVERIFY(ok);
        QVERIFY(PexIni::inCp1252(text));

        // None of these has a byte: 0080 and 0082 fall in the range where other characters took
        // those bytes, and the rest lie far above FF.
        for (const int fremd : { 0x0080, 0x0082, 0x010C, 0x6F22, 0xD83D, 0xFFFD }) {
            const QString s { QChar(char16_t(fremd)) };
            QVERIFY(!PexIni::inCp1252(s));
            // ok was true from the round trip before the loop, so each failing call must actively
            // set it to false.
            PexIni::nachCp1252(s, &ok);
            QVERIFY(!ok);
        }

        // All 256 bytes before the first section stay as they are through an edit in place,
        // and through the change to UTF-16 the text is the same.
        const QByteArray rest = B("⏎[s]⏎k=1⏎");
        // The 256 bytes come before any header, so they form garbage lines, including NUL, CR and
        // LF, that an edit must leave as they are.
        dateiSchreiben(pfad, alle + rest);
        QVERIFY(PexIni::schreiben(pfad, QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("x")));
        // A Windows-1252 value is edited in place: j=x is appended after k=1.
        QCOMPARE(dateiLesen(pfad), alle + rest + B("j=x⏎"));
        QVERIFY(PexIni::schreiben(pfad, QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("漢")));
        // A value outside Windows-1252 converts the file. Every old byte is decoded by the same
        // table, so the result equals U of the decoded text plus the rest.
        QCOMPARE(dateiLesen(pfad), U(text + QString::fromUtf8("⏎[s]⏎k=1⏎j=漢⏎")));
        QCOMPARE(PexIni::lesen(pfad, QStringLiteral("s"), QStringLiteral("j")), QStringLiteral("漢"));
    }

    void verlustfrei()
    {
        const QString capek = QStringLiteral("Čapek 漢");
        // ä is the single byte E4 here and must still read as ä after the file is converted.
        dateiSchreiben(pfad, B("[a]⏎x=ä⏎[s]⏎k=1⏎"));
        QVERIFY(PexIni::schreiben(pfad, QStringLiteral("s"), QStringLiteral("k"), capek));
        // A value outside Windows-1252 forces the FF FE mark.
        QVERIFY(dateiLesen(pfad).startsWith("\xFF\xFE"));
        QCOMPARE(PexIni::lesen(pfad, QStringLiteral("s"), QStringLiteral("k")), capek);
        QCOMPARE(PexIni::lesen(pfad, QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("ä"));
        QCOMPARE(PexIni::sektionen(pfad), (QStringList { "a", "s" }));
        // The file stays UTF-16 for later writes, even of plain text.
        QVERIFY(PexIni::schreiben(pfad, QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("o")));
        // The file is still UTF-16, with x changed to o and Č kept.
        QCOMPARE(dateiLesen(pfad), U("[a]⏎x=o⏎[s]⏎k=Čapek 漢⏎"));
    }

    // ---- Garbage never crashes, hangs or loses the other sections ------------------------

    void muell_data()
    {
        // Each row is garbage that must not crash or hang the reader or the writer, and muell
        // checks both against each other.
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("binaer") << zufall(4096, 1);
        QTest::newRow("binaer mit kopf") << B("[s]⏎") + zufall(4096, 2) + B("⏎[t]⏎");
        QTest::newRow("1 MB zeile") << B("[s]⏎k=") + QByteArray(1 << 20, 'x') + B("⏎[t]⏎");
        QTest::newRow("1 MB klammern") << QByteArray(1 << 20, '[');
        QTest::newRow("1 MB gleich") << B("[s]⏎") + QByteArray(1 << 20, '=');
        QTest::newRow("keine sektionen") << B("a=1⏎b=2");
        // 500 copies of the same section, of which only the first is reachable.
        QTest::newRow("doppelte sektionen") << B("[s]⏎k=1⏎").repeated(500);
        // The lambda is called at once and builds 400 sections named [20121000] to [20121399].
        QTest::newRow("400 sektionen") << [] {
            QByteArray b;
            for (int i = 0; i < 400; ++i)
                b += "[2012" + QByteArray::number(1000 + i) + "]\r\nTITELNAME=Titel " + QByteArray::number(i) + "\r\n";
            return b;
        }();
        QTest::newRow("nur CR") << QByteArray("\r\r\r[s]\r\r k=1\r");
        QTest::newRow("nur bom") << QByteArray("\xFF\xFE");
        QTest::newRow("bom und ein byte") << QByteArray("\xFF\xFE[");
        QTest::newRow("ungerade utf-16") << U("[s]⏎k=1⏎") + "[";
        // A surrogate pair followed by a lone low surrogate inside a header. mid(2) drops the mark
        // that U puts in front of the second piece.
        QTest::newRow("einzelne surrogate") << U("[") + QByteArray("\x00\xD8\x00\xDC\x00\xDC", 6) + U("]⏎k=1").mid(2);
        QTest::newRow("nul") << QByteArray(1000, '\0');
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("klammer") << QByteArray("[");
        QTest::newRow("]") << QByteArray("]");
        QTest::newRow("=") << QByteArray("=");
        QTest::newRow(";") << QByteArray(";");
        QTest::newRow("ein byte ff") << QByteArray("\xFF");
    }
    void muell()
    {
        QFETCH(QByteArray, inhalt);
        dateiSchreiben(pfad, inhalt);
        // The section list before any change is the baseline that the final comparisons return to.
        const QStringList vorher = PexIni::sektionen(pfad);
        const QString nichts = QStringLiteral("<nichts>");
        // At most 50 sections are checked, which bounds the work for rows with hundreds of them.
        for (const QString &s : vorher.mid(0, 50)) {
            for (const QString &k : PexIni::schluessel(pfad, s)) {
                QVERIFY(PexIni::schluesselVorhanden(pfad, s, k));
                // The byte-based and path-based readers must agree on every listed key.
                QCOMPARE(PexIni::lesenAusDaten(inhalt, s, k, nichts), PexIni::lesen(pfad, s, k, nichts));
            }
        }
        // One fixed lookup is compared too, so rows with an empty section list still compare the
        // two readers.
        QCOMPARE(PexIni::lesenAusDaten(inhalt, QStringLiteral("TITEL"), QStringLiteral("TITELNAME"), nichts),
            PexIni::lesen(pfad, QStringLiteral("TITEL"), QStringLiteral("TITELNAME"), nichts));
        const QString neu = QStringLiteral("Neue Sektion");
        // The new name must not clash with any existing section in any case, or the append would
        // land in that section.
        QVERIFY(!vorher.contains(neu, Qt::CaseInsensitive));
        QVERIFY(PexIni::schreiben(pfad, neu, QStringLiteral("k"), QStringLiteral("wert")));
        QCOMPARE(PexIni::lesen(pfad, neu, QStringLiteral("k")), QStringLiteral("wert"));
        // The new section comes last, and every old section survives in order.
        QCOMPARE(PexIni::sektionen(pfad), vorher + QStringList { neu });
        if (!vorher.isEmpty()) {
            // Every name the reader hands out can be written to.
            QVERIFY(PexIni::schreiben(pfad, vorher[0], QStringLiteral("neu"), QStringLiteral("Čapek")));
            QCOMPARE(PexIni::lesen(pfad, vorher[0], QStringLiteral("neu")), QStringLiteral("Čapek"));
            // Removing the key again restores the section, so the final list can be compared with
            // the baseline.
            QVERIFY(PexIni::schluesselLoeschen(pfad, vorher[0], QStringLiteral("neu")));
            QCOMPARE(
                PexIni::lesen(pfad, vorher[0], QStringLiteral("neu"), QStringLiteral("weg")), QStringLiteral("weg"));
        }
        // Erasing the new section must bring the list back exactly to the baseline.
        QVERIFY(PexIni::sektionLoeschen(pfad, neu));
        QCOMPARE(PexIni::sektionen(pfad), vorher);
    }

    // ---- Failures leave the file alone ---------------------------------------------------

    void schreibgeschuetzt()
    {
        const QByteArray inhalt = B("[s]⏎k=1⏎");
        dateiSchreiben(pfad, inhalt);
        // An old time and the read-only bits, both of which must be unchanged at the end.
        alteZeitSetzen(pfad);
        schreibschutz(pfad);
        const QDateTime zeit = mtime(pfad);
        const QString s = QStringLiteral("s");
        const QString k = QStringLiteral("k");
        // Every call with something to change fails on a read-only file: overwriting, adding a
        // section, deleting a key, erasing a section.
        QVERIFY(!PexIni::schreiben(pfad, s, k, QStringLiteral("2")));
        QVERIFY(!PexIni::schreiben(pfad, QStringLiteral("t"), k, QStringLiteral("2")));
        QVERIFY(!PexIni::schluesselLoeschen(pfad, s, k));
        QVERIFY(!PexIni::sektionLoeschen(pfad, s));
        // Nothing to change needs no write.
        QVERIFY(PexIni::schreiben(pfad, s, k, QStringLiteral("1")));
        // Erasing a missing section has nothing to change either, so it succeeds.
        QVERIFY(PexIni::sektionLoeschen(pfad, QStringLiteral("t")));

        TpexIniFile ini(pfad);
        // The text the class throws on a failed write names the full path.
        const QString text = QStringLiteral("In %1 kann nicht geschrieben werden").arg(pfad);
        QCOMPARE(fehlerText([&] { ini.writeString(s, k, QStringLiteral("2")); }), text);
        QCOMPARE(fehlerText([&] { ini.writeInteger(s, k, 2); }), text);
        QCOMPARE(fehlerText([&] { ini.deleteKey(s, k); }), text);
        QCOMPARE(fehlerText([&] { ini.eraseSection(s); }), text);
        // Reading still works after the failed writes.
        QCOMPARE(ini.readInteger(s, k, 0), 1);

        QCOMPARE(dateiLesen(pfad), inhalt);
        // The unchanged time shows that no replacement file took the old one's place.
        QCOMPARE(mtime(pfad), zeit);
        QCOMPARE(eintraege(d), QStringList { "t.ini" });
        // The failed calls did not change the permission bits.
        QVERIFY(!(QFileInfo(pfad).permissions() & QFileDevice::WriteOwner));
    }

    void ordnerFehlt()
    {
        const QString fehlt = d + QLatin1String("fehlt/t.ini");
        // Writing into a missing folder fails and does not create the folder.
        QVERIFY(!PexIni::schreiben(fehlt, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        // Deleting in a file whose folder is missing has nothing to do, so it succeeds.
        QVERIFY(PexIni::schluesselLoeschen(fehlt, QStringLiteral("s"), QStringLiteral("k")));
        QVERIFY(PexIni::sektionLoeschen(fehlt, QStringLiteral("s")));
        QCOMPARE(fehlerText([&] { TpexIniFile(fehlt).writeString(QStringLiteral("s"), QStringLiteral("k"), {}); }),
            QStringLiteral("In %1 kann nicht geschrieben werden").arg(fehlt));
        // A "folder" that is a file is refused by the system itself.
        dateiSchreiben(d + QLatin1String("datei"), "x");
        const QString unterDatei = d + QLatin1String("datei/t.ini");
        QVERIFY(!PexIni::schreiben(unterDatei, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        // Only the helper file remains, with no folder or temporary file made beside it.
        QCOMPARE(eintraege(d), QStringList { "datei" });
    }

    void fehlgeschlagenesSchreibenLaesstAlteDatei()
    {
        const QByteArray inhalt = B("[s]⏎k=alt⏎");
        dateiSchreiben(pfad, inhalt);
        // The file-size limit makes the kernel refuse the write even for root.
        const auto alterHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit alt {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &alt), 0);
        rlimit eng = alt;
        // 4096 bytes is far below the 100000-character value, so any write of it goes past the
        // limit.
        eng.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &eng), 0);
        const QString gross(100000, u'x');
        const bool ok = PexIni::schreiben(pfad, QStringLiteral("s"), QStringLiteral("k"), gross);
        const QString text
            = fehlerText([&] { TpexIniFile(pfad).writeString(QStringLiteral("t"), QStringLiteral("k"), gross); });
        // Limit and handler are restored before any check, because a failing check returns from
        // the slot and would leave them in force.
        setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, alterHandler);
        QVERIFY(!ok);
        QCOMPARE(text, QStringLiteral("In %1 kann nicht geschrieben werden").arg(pfad));
        // The old bytes remain, so the failed write did not truncate the file.
        QCOMPARE(dateiLesen(pfad), inhalt);
        QCOMPARE(eintraege(d), QStringList { "t.ini" });
    }

    void keineRegulaereDatei()
    {
        // pfad becomes a folder, not a file.
        QVERIFY(QDir().mkdir(pfad));
        // Reading a folder gives the default.
        QCOMPARE(
            PexIni::lesen(pfad, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("D")), QStringLiteral("D"));
        // Neither a write nor an erase may replace the folder.
        QVERIFY(!PexIni::schreiben(pfad, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!PexIni::sektionLoeschen(pfad, QStringLiteral("s")));
        QVERIFY(QFileInfo(pfad).isDir());

        // A pipe would block a reader that opened it.
        const QString fifo = d + QLatin1String("fifo.ini");
        // Mode 0644 FIFO beside pfad, with no writer attached.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        // The section list of a FIFO is empty, and the call returns at all.
        QCOMPARE(PexIni::sektionen(fifo), QStringList());
        QVERIFY(!PexIni::schreiben(fifo, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        // The failed write did not replace the FIFO with a regular file.
        QVERIFY(!QFileInfo(fifo).isFile());
    }

    // ---- Every call goes to the disk -----------------------------------------------------

    void gleicherWertSchreibtNicht()
    {
        dateiSchreiben(pfad, B("[s]⏎k=1⏎"));
        alteZeitSetzen(pfad);
        const QDateTime zeit = mtime(pfad);
        // A write of the same value in other case and a delete of a missing key must both succeed
        // without touching the file.
        QVERIFY(PexIni::schreiben(pfad, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1")));
        QVERIFY(PexIni::schluesselLoeschen(pfad, QStringLiteral("s"), QStringLiteral("j")));
        QCOMPARE(mtime(pfad), zeit);
        QVERIFY(PexIni::schreiben(pfad, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
        // A real change rewrites the file, so its time moves away from the old one.
        QVERIFY(mtime(pfad) != zeit);
    }

    void keinZwischenspeicher()
    {
        dateiSchreiben(pfad, B("[s]⏎k=1⏎"));
        TpexIniFile ini(pfad);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), {}), QStringLiteral("1"));
        // The file changes behind the object's back. The next read must see 2, and the write must
        // build on 2.
        dateiSchreiben(pfad, B("[s]⏎k=2⏎"));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), {}), QStringLiteral("2"));
        ini.writeString(QStringLiteral("s"), QStringLiteral("j"), QStringLiteral("3"));
        QCOMPARE(dateiLesen(pfad), B("[s]⏎k=2⏎j=3⏎"));
    }

    void symlink()
    {
        dateiSchreiben(pfad, B("[s]⏎k=1⏎"));
        const QString link = d + QLatin1String("link.ini");
        QVERIFY(QFile::link(pfad, link));
        // Writing through the link changes the target, and the link stays a link rather than
        // becoming a regular file.
        QVERIFY(PexIni::schreiben(link, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(dateiLesen(pfad), B("[s]⏎k=2⏎"));
    }

    // ---- The settings file ----------------------------------------------------------------

    void readInteger_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<int>("erwartet");
        QTest::newRow("dezimal") << "12" << 12;
        QTest::newRow("negativ") << "-5" << -5;
        QTest::newRow("plus") << "+7" << 7;
        // 0x, 0X and $ select hex, and a sign may stand before the $.
        QTest::newRow("0x") << "0x1F" << 31;
        QTest::newRow("0X") << "0X1f" << 31;
        QTest::newRow("$") << "$ff" << 255;
        QTest::newRow("-$") << "-$10" << -16;
        // Hex spans 32 bits, so FFFFFFFF reads as -1.
        QTest::newRow("32 bit hex") << "$FFFFFFFF" << -1;
        QTest::newRow("max") << "2147483647" << 2147483647;
        QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
        // Values that do not fit in an int give the default 99, in decimal and in hex.
        QTest::newRow("zu gross") << "2147483648" << 99;
        QTest::newRow("hex zu gross") << "0x100000000" << 99;
        // The reader trims and unquotes the text before parsing it as a number.
        QTest::newRow("leerzeichen") << "  42 " << 42;
        QTest::newRow("anfuehrung") << "\"7\"" << 7;
        // Empty text, a bare prefix, trailing letters, a comma, hex without prefix, an inner blank
        // and non-ASCII digits all give the default.
        QTest::newRow("leer") << "" << 99;
        QTest::newRow("nur 0x") << "0x" << 99;
        QTest::newRow("nur $") << "$" << 99;
        QTest::newRow("buchstaben") << "12a" << 99;
        QTest::newRow("komma") << "1,5" << 99;
        QTest::newRow("hex ohne praefix") << "ff" << 99;
        QTest::newRow("innen leer") << "1 2" << 99;
        QTest::newRow("arabisch") << "١٢" << 99;
    }
    void readInteger()
    {
        QFETCH(QString, wert);
        QFETCH(int, erwartet);
        // No file exists yet, so writeString creates it holding the single key.
        TpexIniFile ini(pfad);
        ini.writeString(QStringLiteral("Tam_Main"), QStringLiteral("pa_L"), wert);
        QCOMPARE(ini.readInteger(QStringLiteral("Tam_Main"), QStringLiteral("pa_L"), 99), erwartet);
    }

    // A window's keys collected and written at once: nothing reaches the file before the end,
    // the end gives the bytes of separate writes, a dropped or refused collection writes nothing.
    void sammeln()
    {
        TpexIniFile ini(pfad);
        ini.writeString(QStringLiteral("w"), QStringLiteral("alt"), QStringLiteral("1"));
        const QByteArray vorher = dateiLesen(pfad);
        // From here on, writes are only collected, and the file stays as vorher.
        ini.SammelnBeginnen();
        ini.writeString(QStringLiteral("w"), QStringLiteral("a"), QStringLiteral("2"));
        ini.writeInteger(QStringLiteral("neu"), QStringLiteral("b"), 3);
        ini.writeString(QStringLiteral("W"), QStringLiteral("A"), QStringLiteral("4"));
        QCOMPARE(dateiLesen(pfad), vorher);
        // Collected writes apply in order: a becomes 2, then W A reaches the same key, so a=4, and
        // [neu] is appended.
        ini.SammelnAbschliessen();
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\n[neu]\r\nb=3\r\n"));

        ini.SammelnBeginnen();
        ini.writeString(QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("5"));
        // Dropping the collection writes nothing.
        ini.SammelnVerwerfen();
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\n[neu]\r\nb=3\r\n"));

        // An erase in between is part of the one write, in its place among the writes.
        ini.SammelnBeginnen();
        ini.writeString(QStringLiteral("w"), QStringLiteral("y"), QStringLiteral("6"));
        ini.eraseSection(QStringLiteral("neu"));
        ini.writeString(QStringLiteral("neu"), QStringLiteral("c"), QStringLiteral("0"));
        ini.deleteKey(QStringLiteral("neu"), QStringLiteral("c"));
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\n[neu]\r\nb=3\r\n"));
        ini.SammelnAbschliessen();
        // y=6 is added. The erase runs in its place among the steps, then c is written and
        // deleted, which leaves an empty [neu].
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\ny=6\r\n[neu]\r\n"));
        // Outside a collection, an erase goes to the file at once.
        ini.eraseSection(QStringLiteral("neu"));
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\ny=6\r\n"));

        // A refused write after an erase: the section is not lost.
        ini.SammelnBeginnen();
        // The later key containing = is refused when the collection is finished, so the collected
        // erase of w is not applied either.
        ini.eraseSection(QStringLiteral("w"));
        ini.writeString(QStringLiteral("w"), QStringLiteral("k=ein"), QStringLiteral("8"));
        QVERIFY_THROWS_EXCEPTION(TkelFehler, ini.SammelnAbschliessen());
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\ny=6\r\n"));

        ini.SammelnBeginnen();
        ini.writeString(QStringLiteral("w"), QStringLiteral("z"), QStringLiteral("7"));
        ini.writeString(QStringLiteral("w"), QStringLiteral("k=ein"), QStringLiteral("8"));
        QVERIFY_THROWS_EXCEPTION(TkelFehler, ini.SammelnAbschliessen());
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\ny=6\r\n"));
        // After the failure every write goes straight to the file again.
        ini.writeString(QStringLiteral("w"), QStringLiteral("z"), QStringLiteral("9"));
        QCOMPARE(dateiLesen(pfad), QByteArray("[w]\r\nalt=1\r\na=4\r\ny=6\r\nz=9\r\n"));
    }

    // The settings file holds single-line values: each line break of a value is one blank,
    // collected or not, and the write succeeds. The ini layer itself still refuses them.
    void zeilenumbruchImWert_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QByteArray>("gespeichert");
        // CR LF counts as one break: Ostsee CR LF Rügen becomes one blank, with ü stored as the
        // byte FC.
        QTest::newRow("CR LF") << QStringLiteral("Ostsee\r\nRügen") << QByteArray("Ostsee R\xfcgen");
        QTest::newRow("LF") << QStringLiteral("a\nb\n") << QByteArray("a b ");
        // CR a CR CR LF b becomes blank, a, two blanks, b, because a lone CR and a CR LF pair each
        // count as one break.
        QTest::newRow("CR") << QStringLiteral("\ra\r\r\nb") << QByteArray(" a  b");
        QTest::newRow("ohne") << QStringLiteral("a b") << QByteArray("a b");
    }
    void zeilenumbruchImWert()
    {
        QFETCH(QString, wert);
        QFETCH(QByteArray, gespeichert);
        // The PexIni layer still refuses a value with a line break.
        QVERIFY(!PexIni::schreiben(pfad, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\nb")));
        TpexIniFile ini(pfad);
        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), wert);
        ini.SammelnBeginnen();
        ini.writeString(QStringLiteral("s"), QStringLiteral("j"), wert);
        ini.writeString(QStringLiteral("s"), QStringLiteral("x"), QStringLiteral("1"));
        ini.SammelnAbschliessen();
        // Both the direct write and the collected write store the same single-line text.
        QCOMPARE(dateiLesen(pfad), "[s]\r\nk=" + gespeichert + "\r\nj=" + gespeichert + "\r\nx=1\r\n");
    }

    // Several steps in one write: the result of separate calls, or nothing at all.
    void aendern()
    {
        using A = PexIni::Schritt::Art;
        // The ;c before the first header and the ;d inside [a] show what survives the erase.
        dateiSchreiben(pfad, B(";c⏎[a]⏎x=1⏎;d⏎[b]⏎y=2⏎"));
        // Steps in order: erase A, which matches [a]; write a/z, which recreates [a] at the end;
        // write b/y to 4; delete b/y; write b/w.
        QVERIFY(PexIni::aendern(pfad,
            { { A::SektionLoeschen, "A", {}, {} }, { A::Schreiben, "a", "z", "3" }, { A::Schreiben, "b", "y", "4" },
                { A::SchluesselLoeschen, "b", "y", {} }, { A::Schreiben, "b", "w", "5" } }));
        // ;d stays from the erased [a], [b] loses y and gains w, and [a] reappears last holding
        // only z.
        QCOMPARE(dateiLesen(pfad), B(";c⏎;d⏎[b]⏎w=5⏎[a]⏎z=3⏎"));
        // One refused step (a key with '=') and the erase before it is not made either.
        const QByteArray vorher = dateiLesen(pfad);
        // A key containing = is refused, so the erase of b before it is not made either.
        QVERIFY(!PexIni::aendern(pfad, { { A::SektionLoeschen, "b", {}, {} }, { A::Schreiben, "b", "k=1", "x" } }));
        QCOMPARE(dateiLesen(pfad), vorher);
        // No temporary file is left after the refusal.
        QCOMPARE(eintraege(d), QStringList { "t.ini" });
    }

    // A file replaced whole: built and checked before the write, the mode kept, no file
    // created for nothing, an unreadable old file no obstacle.
    void entwurfGanzNeu()
    {
        using A = PexIni::Schritt::Art;
        dateiSchreiben(pfad, B("[alt]⏎k=1⏎"));
        // Mode 0640, that is owner read-write and group read, which the replacement must keep.
        QVERIFY(QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Built with the third argument true, the draft leaves only its own sections in the file,
        // so [alt] is gone afterwards.
        const PexIni::Entwurf e(pfad, { { A::Schreiben, "neu", "k", "2" }, { A::Schreiben, "Łódź", "k", "3" } }, true);
        // gueltig checks the draft without writing, and the file still holds the old bytes.
        QVERIFY(e.gueltig());
        QCOMPARE(dateiLesen(pfad), B("[alt]⏎k=1⏎"));
        QVERIFY(e.schreiben());
        QCOMPARE(PexIni::sektionen(pfad), (QStringList { "neu", "Łódź" }));
        // Łódź lies outside Windows-1252, so the new file is UTF-16.
        QVERIFY(dateiLesen(pfad).startsWith("\xFF\xFE"));
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(pfad).constData(), &st), 0);
        // The mode bits of the old file carry over to the file that replaces it.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));

        // A section name with ] makes the draft invalid.
        QVERIFY(!PexIni::Entwurf(pfad, { { A::Schreiben, "a]", "k", "2" } }, true).gueltig());
        // A value with LF makes the write fail.
        QVERIFY(!PexIni::Entwurf(pfad, { { A::Schreiben, "a", "k", "2\n" } }).schreiben());
        // An empty draft of this kind empties the file.
        QVERIFY(PexIni::Entwurf(pfad, {}, true).schreiben());
        QCOMPARE(dateiLesen(pfad), QByteArray());

        const QString fehlt = d + QLatin1String("fehlt.ini");
        // For a missing file an empty draft succeeds, and no file is created.
        QVERIFY(PexIni::Entwurf(fehlt, {}, true).schreiben());
        QVERIFY(!QFileInfo::exists(fehlt));
        // With a folder at the path, the draft built with true is still valid, while the one
        // without that argument is not.
        QVERIFY(QDir().mkdir(fehlt));
        QVERIFY(PexIni::Entwurf(fehlt, { { A::Schreiben, "a", "k", "2" } }, true).gueltig());
        QVERIFY(!PexIni::Entwurf(fehlt, { { A::Schreiben, "a", "k", "2" } }).gueltig());
    }

    void iniDatei()
    {
        TpexIniFile ini(pfad);
        QCOMPARE(ini.fileName(), pfad);
        // The file does not exist yet, so the default 5 comes back.
        QCOMPARE(ini.readInteger(QStringLiteral("Tam_Kamera"), QStringLiteral("__TOP"), 5), 5);
        QVERIFY(!ini.sectionExists(QStringLiteral("Tam_Kamera")));
        // Integers are stored as decimal text, and sections appear in the order they were first
        // written.
        ini.writeInteger(QStringLiteral("Tam_Kamera"), QStringLiteral("__TOP"), 80);
        ini.writeInteger(QStringLiteral("Tam_Kamera"), QStringLiteral("__LEFT"), -100);
        ini.writeString(QStringLiteral("Tam_Kamera"), QStringLiteral("ed_Kamera_Keys_00"),
            QStringLiteral("/media/DCIM/;/media/DCIM/;"));
        ini.writeString(QStringLiteral("Tam_Suche"), QStringLiteral("ed_Such"), QStringLiteral("Ostsee"));
        QCOMPARE(dateiLesen(pfad),
            B("[Tam_Kamera]⏎__TOP=80⏎__LEFT=-100⏎ed_Kamera_Keys_00=/media/DCIM/;/media/DCIM/;⏎"
              "[Tam_Suche]⏎ed_Such=Ostsee⏎"));
        QCOMPARE(ini.readSections(), (QStringList { "Tam_Kamera", "Tam_Suche" }));
        // The section is matched regardless of case, and keys are listed in file order.
        QCOMPARE(
            ini.readSection(QStringLiteral("tam_kamera")), (QStringList { "__TOP", "__LEFT", "ed_Kamera_Keys_00" }));
        QVERIFY(ini.valueExists(QStringLiteral("Tam_Kamera"), QStringLiteral("__left")));
        ini.deleteKey(QStringLiteral("Tam_Kamera"), QStringLiteral("__LEFT"));
        QVERIFY(!ini.valueExists(QStringLiteral("Tam_Kamera"), QStringLiteral("__LEFT")));
        // Erasing the first section leaves only [Tam_Suche], byte for byte.
        ini.eraseSection(QStringLiteral("Tam_Kamera"));
        QCOMPARE(dateiLesen(pfad), B("[Tam_Suche]⏎ed_Such=Ostsee⏎"));
        // A refused name is a refused write.
        QCOMPARE(fehlerText([&] { ini.writeString(QStringLiteral("Tam_Suche"), QStringLiteral("a=b"), {}); }),
            QStringLiteral("In %1 kann nicht geschrieben werden").arg(pfad));
    }
};

KEL_TEST_MAIN(IniTest)
#include "ini_test.moc"
