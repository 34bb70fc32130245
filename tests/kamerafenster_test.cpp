#include "imaging/ke7_foto.h"
#include "imaging/ke7_fotoloader.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "transfer/alb_kamera.h"
#include "transfer/ke7_fotopanel.h"
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_radiogroup.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QImageReader>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

QStringList alleDateien(const QString &ordner)
{
    QStringList l;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l.append(QDir(ordner).relativeFilePath(it.next()));
    l.sort();
    return l;
}

void zeitSetzen(const QString &pfad, const QString &wann)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::fromString(wann, QStringLiteral("dd.MM.yyyy HH:mm")),
        QFileDevice::FileModificationTime));
}

} // namespace

class KameraFensterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_ordner; // with trailing '/'
    QStringList m_fotos;

    // Copies the i-th real photo into the folder under the name.
    void foto(const QString &name, int i, const QString &wann = QStringLiteral("24.12.2019 14:33"))
    {
        QVERIFY(QFile::copy(m_fotos.at(i % m_fotos.size()), m_ordner + name));
        zeitSetzen(m_ordner + name, wann);
    }

    static QString groesse(const QString &pfad)
    {
        const QSize s = QImageReader(pfad).size();
        return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    }

private slots:
    void initTestCase()
    {
        const QDir d(kelFotoOrdner());
        for (const QString &n : d.entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name))
            m_fotos.append(d.filePath(n));
        QVERIFY(m_fotos.size() >= 4);
    }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        m_ordner = m_tmp->path() + QLatin1String("/DCIM/100CANON/");
        QVERIFY(QDir().mkpath(m_ordner));
    }

    // ---- The folder photo panel ---------------------------------------------------------

    // "*.jpg" in any letter case, sorted ignoring case; ".jpeg" is not the pattern.
    void panelListe()
    {
        foto(QStringLiteral("b.jpg"), 0);
        foto(QStringLiteral("A.JPG"), 1);
        foto(QStringLiteral("c.jpeg"), 2);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        panel.resize(400, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.setAnzeigeEnabled(true);
        panel.setGrundpfad(m_tmp->path() + QLatin1String("/DCIM/100CANON"));
        QCOMPARE(panel.Grundpfad(), m_ordner);
        QCOMPARE(panel.Anzahl(), 0); // setting the folder does not read it
        QSignalSpy nachher(&panel, &TkelFotoPanel::AfterPositionChanged);
        panel.Neuladen(true);
        QCOMPARE(panel.Liste(), QStringList({ "A.JPG", "b.jpg" }));
        QCOMPARE(panel.Position(), 0);
        QCOMPARE(nachher.count(), 1);
        QCOMPARE(panel.Status(0), QStringLiteral("1/2"));
        QCOMPARE(panel.Status(1), groesse(m_ordner + "A.JPG"));
        QCOMPARE(panel.Status(2), m_ordner + QStringLiteral("A.JPG"));
        QCOMPARE(panel.Foto()->BildDateiname(), m_ordner + QStringLiteral("A.JPG"));
        QVERIFY(panel.Foto()->Bild().ok());
        QVERIFY(panel.Foto()->isVisible());
    }

    // Moves beyond the ends fire OnBof / OnEof and keep the photo; Bof and Eof as the ends.
    void panelEnden()
    {
        for (int i = 0; i < 3; ++i)
            foto(QStringLiteral("IMG_000%1.JPG").arg(i), i);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        QSignalSpy bof(&panel, &TkelFotoPanel::OnBof);
        QSignalSpy eof(&panel, &TkelFotoPanel::OnEof);
        QVERIFY(panel.Bof());
        QVERIFY(panel.Eof()); // an empty list
        panel.setGrundpfad(m_ordner);
        panel.Einlesen();
        QCOMPARE(panel.Position(), -1);
        QVERIFY(panel.Bof());
        panel.AlbumAnfang();
        QVERIFY(panel.Bof());
        QVERIFY(!panel.Eof());
        panel.BildZurueck();
        QCOMPARE(bof.count(), 1);
        QCOMPARE(panel.Position(), 0);
        panel.setEof(true);
        QCOMPARE(panel.Position(), 2);
        QVERIFY(panel.Eof());
        QVERIFY(!panel.Bof());
        panel.BildVor();
        QCOMPARE(eof.count(), 1);
        QCOMPARE(panel.Position(), 2);
        QCOMPARE(panel.Status(0), QStringLiteral("3/3"));
        panel.setBof(true);
        QCOMPARE(panel.Position(), 0);
    }

    // Without display the status line follows the position ("???" for the size) and no photo
    // is read.
    void panelOhneAnzeige()
    {
        for (int i = 0; i < 3; ++i)
            foto(QStringLiteral("IMG_000%1.JPG").arg(i), i);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        panel.resize(400, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.setGrundpfad(m_ordner);
        panel.Neuladen();
        panel.BildVor();
        QCOMPARE(panel.Status(0), QStringLiteral("2/3"));
        QCOMPARE(panel.Status(1), QStringLiteral("???"));
        QCOMPARE(panel.Status(2), m_ordner + QStringLiteral("IMG_0001.JPG"));
        QCOMPARE(panel.Foto()->Lader()->dekodierungen(), 0);
        QVERIFY(ui.hinweise.isEmpty());
    }

    // Neuladen with a path: the photo it names, or the first when it lies elsewhere.
    void panelNeuladenMitPfad_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("status");
        QTest::newRow("dritte") << QStringLiteral("IMG_0002.JPG") << QStringLiteral("3/4");
        QTest::newRow("dritte andere Schreibung") << QStringLiteral("img_0002.jpg") << QStringLiteral("3/4");
        QTest::newRow("fehlt") << QStringLiteral("IMG_0009.JPG") << QStringLiteral("1/4");
        QTest::newRow("anderer Ordner") << QStringLiteral("/anderswo/IMG_0002.JPG") << QStringLiteral("1/4");
    }

    void panelNeuladenMitPfad()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, status);
        for (int i = 0; i < 4; ++i)
            foto(QStringLiteral("IMG_000%1.JPG").arg(i), i);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        panel.setGrundpfad(m_ordner);
        panel.Neuladen(true, pfad.startsWith(QLatin1Char('/')) ? pfad : m_ordner + pfad);
        QCOMPARE(panel.Status(0), status);
    }

    // ZeigeDatei reduces the list to the one photo and switches the display on.
    void panelZeigeDatei()
    {
        for (int i = 0; i < 3; ++i)
            foto(QStringLiteral("IMG_000%1.JPG").arg(i), i);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        panel.setGrundpfad(m_ordner);
        panel.Neuladen();
        QSignalSpy nachher(&panel, &TkelFotoPanel::AfterPositionChanged);
        panel.ZeigeDatei(QStringLiteral("IMG_0002.JPG"));
        QVERIFY(panel.AnzeigeEnabled());
        QCOMPARE(panel.Liste(), QStringList { "IMG_0002.JPG" });
        QCOMPARE(panel.Status(0), QStringLiteral("1/1"));
        QCOMPARE(panel.Status(1), groesse(m_ordner + "IMG_0002.JPG"));
        QCOMPARE(panel.Status(2), m_ordner + QStringLiteral("IMG_0002.JPG"));
        QCOMPARE(nachher.count(), 1);
    }

    // An empty folder hides the picture, fires OnEof and leaves the status line as it was.
    void panelLeererOrdner()
    {
        foto(QStringLiteral("IMG_0001.JPG"), 0);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        panel.setGrundpfad(m_ordner);
        panel.Neuladen();
        QCOMPARE(panel.Status(0), QStringLiteral("1/1"));
        QVERIFY(QFile::remove(m_ordner + QLatin1String("IMG_0001.JPG")));
        QSignalSpy eof(&panel, &TkelFotoPanel::OnEof);
        panel.Neuladen();
        QVERIFY(panel.Foto()->isHidden());
        QCOMPARE(eof.count(), 1);
        QCOMPARE(panel.Status(0), QStringLiteral("1/1"));
        panel.Anzeigen();
        QCOMPARE(panel.Status(0), QStringLiteral("0/0"));
        QCOMPARE(panel.Status(1), QString());
        QCOMPARE(panel.Status(2), m_ordner);
    }

    // The menu: captions, keys and ticks in order; the two fit toggles exclude each other.
    void panelMenue()
    {
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        QStringList texte, tasten;
        const QList<QAction *> aktionen = panel.Menue()->actions();
        for (const QAction *a : aktionen) {
            texte.append(a->text());
            tasten.append(a->shortcut().toString(QKeySequence::PortableText));
        }
        QCOMPARE(texte,
            QStringList({ "Bild vor", "Bild Zurück ", "Album Anfang", "Album Ende", "Alle Bilder anpassen",
                "Zu große Bilder anpassen", "Infozeile anzeigen" }));
        QCOMPARE(tasten, QStringList({ "Space", "Backspace", "Home", "End", "X", "Y", "I" }));
        // Each key has one action in the panel, so none of them is ambiguous.
        QCOMPARE(panel.Foto()->actions().size(), 0);

        panel.setStretch(true);
        QVERIFY(aktionen.at(4)->isChecked());
        aktionen.at(5)->trigger();
        QVERIFY(panel.Grossanpassen());
        QVERIFY(!panel.Stretch());
        QVERIFY(!aktionen.at(4)->isChecked());
        // Set directly, both may be on.
        panel.setStretch(true);
        QVERIFY(panel.Stretch() && panel.Grossanpassen());

        QVERIFY(aktionen.at(6)->isChecked());
        aktionen.at(6)->trigger();
        QVERIFY(!panel.StatusbarVisible());
        QVERIFY(panel.Statuszeile()->isHidden());
        QVERIFY(!aktionen.at(6)->isChecked());
    }

    // The next photo is read ahead; moving to it needs neither a decode on the GUI thread nor
    // the busy cursor.
    void panelVorauslesen()
    {
        for (int i = 0; i < 3; ++i)
            foto(QStringLiteral("IMG_000%1.JPG").arg(i), i);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        panel.resize(500, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.setAnzeigeEnabled(true);
        panel.setGrossanpassen(true);
        panel.setGrundpfad(m_ordner);
        panel.Neuladen();
        QVERIFY(ui.hinweise.contains(QStringLiteral("Laden ") + m_ordner + QStringLiteral("IMG_0000.JPG")));
        TkelFotoZiel ziel;
        ziel.flaeche = panel.Foto()->contentsRect().size();
        ziel.grossanpassen = true;
        const QString zweites = m_ordner + QStringLiteral("IMG_0001.JPG");
        QTRY_VERIFY_WITH_TIMEOUT(panel.Foto()->Lader()->istVorbereitet(zweites, ziel), 10000);
        ui.hinweise.clear();
        panel.BildVor();
        QVERIFY(!ui.hinweise.contains(QStringLiteral("Laden ") + zweites));
        QCOMPARE(ui.warteCursorTiefe, 0);
        QCOMPARE(panel.Foto()->Bild().pfad, zweites);
    }

    // A click on the picture is the panel's OnClick.
    void panelKlick()
    {
        foto(QStringLiteral("IMG_0001.JPG"), 0);
        FakeUiServices ui;
        TkelFotoPanel panel(ui);
        panel.resize(400, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.setAnzeigeEnabled(true);
        panel.setGrundpfad(m_ordner);
        panel.Neuladen();
        QSignalSpy klick(&panel, &TkelFotoPanel::OnClick);
        QWidget *flaeche = panel.Foto()->Bildflaeche();
        QTest::mouseClick(flaeche, Qt::LeftButton, {}, flaeche->rect().center());
        QCOMPARE(klick.count(), 1);
    }

    // ---- The camera window --------------------------------------------------------------

    void fensterAufbau()
    {
        FakeUiServices ui;
        Tam_Kamera fenster(ui);
        QCOMPARE(fenster.windowTitle(), QStringLiteral("Digitalkamera als Wechselplatte"));
        QCOMPARE(fenster.gb_Pfad->title(), QStringLiteral("1. Pfad zur Kamera auswählen"));
        QCOMPARE(fenster.gb_Parameter->title(), QStringLiteral("2. Parameter einstellen"));
        QCOMPARE(fenster.gb_Herunterladen->title(), QStringLiteral("3. Herunterladen"));
        QCOMPARE(fenster.cx_Del->text(), QStringLiteral("Bilder nach dem herunterladen von der Kamera löschen"));
        QCOMPARE(fenster.cx_DatumUeberpruefen->text(),
            QStringLiteral("Datum überprüfen (nur für ältere \"vergessliche\" Kameras nötig)"));
        QCOMPARE(fenster.bb_Refresh->text(), QStringLiteral("Refresh"));
        QCOMPARE(fenster.bb_Download->text(), QStringLiteral("Bilder herunterladen"));
        QCOMPARE(fenster.rg_modus->Items(),
            QStringList({ "JJJJMMTT  (Olympus)", "JJJJ_MM_TT (Canon IXUS 40)", "JJJJ-MM-TT (digiKam)" }));
        QCOMPARE(fenster.rg_modus->ItemIndex(), 0);
        QVERIFY(!fenster.cx_Del->isChecked());
        QVERIFY(!fenster.cx_DatumUeberpruefen->isChecked());
        QVERIFY(fenster.foto->AnzeigeEnabled());
        QVERIFY(!fenster.foto->Stretch());
        QVERIFY(fenster.foto->Grossanpassen());
        QVERIFY(!fenster.bb_Download->isEnabled());
    }

    // Refresh: a missing folder is named in a message; a folder with photos enables the
    // download, one with only other files does not.
    void fensterRefresh_data()
    {
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<bool>("freigegeben");
        QTest::newRow("Fotos und Film")
            << QStringList { "IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "MVI_0004.MOV" } << true;
        QTest::newRow("nur Film") << QStringList { "MVI_0004.MOV" } << false;
    }

    void fensterRefresh()
    {
        QFETCH(QStringList, dateien);
        QFETCH(bool, freigegeben);
        FakeUiServices ui;
        Tam_Kamera fenster(ui);
        const QString weg = m_tmp->path() + QLatin1String("/weg/");
        fenster.ed_Kamera->AddDirectory(weg);
        fenster.ed_Kamera->SetDirectory(weg);
        fenster.bb_Refresh->click();
        QCOMPARE(ui.texte(), QStringList { QStringLiteral("Die Kamera wurde nicht gefunden.\r") + weg });

        int i = 0;
        for (const QString &d : std::as_const(dateien)) {
            if (d.endsWith(QLatin1String(".MOV")))
                kelDateiSchreiben(m_ordner + d, "Film");
            else
                foto(d, i++);
        }
        fenster.ed_Kamera->AddDirectory(m_ordner);
        fenster.ed_Kamera->SetDirectory(m_ordner);
        QVERIFY(!fenster.bb_Download->isEnabled());
        fenster.bb_Refresh->click();
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(fenster.bb_Download->isEnabled(), freigegeben);
        QCOMPARE(fenster.foto->Anzahl(), i);
    }

    // A folder chosen with "..." is loaded at once: its photos are listed and "Bilder
    // herunterladen" can be pressed without "Refresh".
    void fensterOrdnerWaehlenLaedt()
    {
        foto(QStringLiteral("IMG_0001.JPG"), 0);
        foto(QStringLiteral("IMG_0002.JPG"), 1);
        FakeUiServices ui;
        Tam_Kamera fenster(ui);
        fenster.ed_Kamera->Clear();
        fenster.foto->setGrundpfad(QString());
        fenster.foto->Neuladen(true);
        fenster.bb_Download->setEnabled(false);
        ui.verzeichnisAntworten.enqueue(m_ordner);
        fenster.ed_Kamera->Knopf()->click();
        QCOMPARE(fenster.ed_Kamera->Directory(), m_ordner);
        QCOMPARE(fenster.foto->Anzahl(), 2);
        QVERIFY(fenster.bb_Download->isEnabled());
        QVERIFY(ui.boxes.isEmpty());
    }

    // The whole road: Importieren shows the window, the download copies every file into its
    // day folder, deletes the camera files, reports the count and closes the window; the
    // panel is empty afterwards and the settings come back in the next window.
    void fensterHerunterladen()
    {
        foto(QStringLiteral("IMG_0001.JPG"), 0);
        foto(QStringLiteral("IMG_0002.JPG"), 1);
        foto(QStringLiteral("IMG_0003.JPG"), 2, QStringLiteral("25.12.2019 09:00"));
        kelDateiSchreiben(m_ordner + QLatin1String("MVI_0004.MOV"), "Film");
        zeitSetzen(m_ordner + QLatin1String("MVI_0004.MOV"), QStringLiteral("25.12.2019 09:10"));
        const QString ziel = m_tmp->path() + QLatin1String("/archiv/");
        QVERIFY(QDir().mkpath(ziel));

        FakeUiServices ui;
        {
            Tam_Kamera fenster(ui);
            fenster.ed_Kamera->AddDirectory(m_ordner);
            fenster.ed_Kamera->SetDirectory(m_ordner);
            fenster.cx_Del->setChecked(true);
            fenster.rg_modus->setItemIndex(1);
            fenster.Aktualisieren();
            QVERIFY(fenster.bb_Download->isEnabled());
            QCOMPARE(fenster.foto->Status(0), QStringLiteral("1/3"));

            bool sichtbar = false;
            QTimer::singleShot(0, &fenster, [&] {
                sichtbar = fenster.isVisible();
                fenster.bb_Download->click();
                if (fenster.isVisible())
                    fenster.reject();
            });
            QVERIFY(fenster.Importieren(ziel));
            QVERIFY(sichtbar);
            QCOMPARE(fenster.rg_modus->title(), QStringLiteral("Zielordner ") + ziel);
            QVERIFY(!fenster.isVisible());
            QCOMPARE(fenster.result(), int(QDialog::Accepted));
            QCOMPARE(ui.texte(), QStringList { "Es wurden 4 Dateien heruntergeladen." });
            QCOMPARE(alleDateien(ziel),
                QStringList({ "2019/2019_12_24/IMG_0001.JPG", "2019/2019_12_24/IMG_0002.JPG",
                    "2019/2019_12_25/IMG_0003.JPG", "2019/2019_12_25/MVI_0004.MOV" }));
            QCOMPARE(alleDateien(m_ordner), QStringList());
            QCOMPARE(fenster.foto->Anzahl(), 0);
            QVERIFY(fenster.foto->Foto()->isHidden());
            QVERIFY(!fenster.bb_Download->isEnabled());
            // The status line keeps the last file shown (every copied file is shown, the film too).
            QCOMPARE(fenster.foto->Status(0), QStringLiteral("1/1"));
            QCOMPARE(fenster.foto->Status(2), m_ordner + QStringLiteral("MVI_0004.MOV"));
        }
        Tam_Kamera wieder(ui);
        QVERIFY(wieder.cx_Del->isChecked());
        QCOMPARE(wieder.rg_modus->ItemIndex(), 1);
        QCOMPARE(wieder.ed_Kamera->Directory(), m_ordner);
        QVERIFY(wieder.ed_Kamera->Combo()->KeyExists(m_ordner));
    }

    // The base folder on a share that is not mounted: the window says so, makes nothing there
    // and leaves the card as it was, cx_Del ticked or not.
    void fensterGrundpfadFehlt()
    {
        foto(QStringLiteral("IMG_0001.JPG"), 0);
        foto(QStringLiteral("IMG_0002.JPG"), 1);
        const QString ziel = m_tmp->path() + QLatin1String("/mnt/nas/Fotos/");
        QVERIFY(QDir().mkpath(m_tmp->path() + QLatin1String("/mnt/nas")));

        FakeUiServices ui;
        Tam_Kamera fenster(ui);
        fenster.ed_Kamera->AddDirectory(m_ordner);
        fenster.ed_Kamera->SetDirectory(m_ordner);
        fenster.cx_Del->setChecked(true);
        fenster.Aktualisieren();
        QVERIFY(fenster.bb_Download->isEnabled());
        QTimer::singleShot(0, &fenster, [&] {
            fenster.bb_Download->click();
            if (fenster.isVisible())
                fenster.reject();
        });
        QVERIFY(fenster.Importieren(ziel));
        QCOMPARE(ui.texte(), QStringList { QStringLiteral("Sie haben keine Schreibrechte für \r") + ziel });
        QVERIFY(!QFileInfo::exists(ziel));
        QCOMPARE(alleDateien(m_ordner), QStringList({ "IMG_0001.JPG", "IMG_0002.JPG" }));
    }

    // The card is pulled after the first photo arrived: the window shows one message (the
    // general line first, what arrived, the file that failed and why), not a second one from
    // the error display, and stays open for the card to come back.
    void fensterKarteGezogen()
    {
        for (int i = 1; i <= 3; ++i)
            foto(QStringLiteral("IMG_000%1.JPG").arg(i), i);
        const QString ziel = m_tmp->path() + QLatin1String("/archiv/");
        const QString karte = m_tmp->path() + QLatin1String("/gezogen/");
        QVERIFY(QDir().mkpath(ziel));

        FakeUiServices ui;
        Tam_Kamera fenster(ui);
        fenster.ed_Kamera->AddDirectory(m_ordner);
        fenster.ed_Kamera->SetDirectory(m_ordner);
        fenster.cx_Del->setChecked(true);
        fenster.rg_modus->setItemIndex(0);
        fenster.Aktualisieren();
        QVERIFY(fenster.bb_Download->isEnabled());
        // The progress steps let events run: the card goes as soon as the first copy is there.
        QTimer ziehen;
        ziehen.setInterval(0);
        connect(&ziehen, &QTimer::timeout, &fenster, [&] {
            if (!alleDateien(ziel).isEmpty()) {
                ziehen.stop();
                QVERIFY(QDir().rename(m_ordner, karte));
            }
        });
        bool offen = false;
        QTimer::singleShot(0, &fenster, [&] {
            ziehen.start();
            fenster.bb_Download->click();
            offen = fenster.isVisible();
            if (fenster.isVisible())
                fenster.reject();
        });
        QVERIFY(fenster.Importieren(ziel));
        QVERIFY(offen);
        QCOMPARE(ui.boxes.size(), 1);
        const QString text = ui.boxes.constFirst().text;
        QCOMPARE(text.section(QLatin1Char('\r'), 0, 0), QStringLiteral("Fehler beim Herunterladen der Bilder."));
        QVERIFY2(text.contains(QStringLiteral("\rKopiert und überprüft: 1 Foto.\rDie Datei\r") + m_ordner
                     + QStringLiteral("IMG_0002.JPG\rkann nicht gelesen werden.\rDie Datei ist nicht mehr vorhanden.")),
            qPrintable(text));
        QCOMPARE(alleDateien(ziel), QStringList { "2019/20191224/IMG_0001.JPG" });
        // The first photo's batch was cut by the pull: its copy is checked and named, but the
        // card was gone before it could be deleted there.
        QCOMPARE(alleDateien(karte), QStringList({ "IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG" }));
        QVERIFY(!fenster.bb_Download->isEnabled());
    }

    // The date check: "Ja" keeps the dates; "Nein" asks for a correction in days that moves
    // every file; "Nein" and no correction copies nothing and keeps the window open.
    void fensterDatumPruefen_data()
    {
        QTest::addColumn<bool>("richtig");
        QTest::addColumn<QList<int>>("korrektur");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("richtig") << true << QList<int> {} << QStringList { "2019/20191224/IMG_0001.JPG" };
        QTest::newRow("einen Tag später") << false << QList<int> { 1 }
                                          << QStringList { "2019/20191225/IMG_0001.JPG" };
        QTest::newRow("zehn Tage früher") << false << QList<int> { -10 }
                                          << QStringList { "2019/20191214/IMG_0001.JPG" };
        QTest::newRow("keine Korrektur") << false << QList<int> {} << QStringList {};
    }

    void fensterDatumPruefen()
    {
        QFETCH(bool, richtig);
        QFETCH(QList<int>, korrektur);
        QFETCH(QStringList, erwartet);
        foto(QStringLiteral("IMG_0001.JPG"), 0);
        const QString ziel = m_tmp->path() + QLatin1String("/archiv/");
        QVERIFY(QDir().mkpath(ziel));

        FakeUiServices ui;
        ui.antworten.enqueue(richtig);
        for (int k : std::as_const(korrektur))
            ui.zahlAntworten.enqueue(k);
        Tam_Kamera fenster(ui);
        fenster.ed_Kamera->AddDirectory(m_ordner);
        fenster.ed_Kamera->SetDirectory(m_ordner);
        fenster.cx_DatumUeberpruefen->setChecked(true);
        fenster.cx_Del->setChecked(false);
        fenster.rg_modus->setItemIndex(0);
        fenster.Aktualisieren();
        bool offen = false;
        QTimer::singleShot(0, &fenster, [&] {
            fenster.bb_Download->click();
            offen = fenster.isVisible();
            if (offen)
                fenster.reject();
        });
        fenster.Importieren(ziel);
        QCOMPARE(ui.boxes.first().text,
            QStringLiteral("Die Fotos sind zwischen dem 24.12.2019 14:33:00\rund dem 24.12.2019 14:33:00 aufgenommen "
                           "worden.\rIst das richtig so?"));
        QCOMPARE(ui.dialogTitel.contains(QStringLiteral("Datum korrigieren")), !richtig);
        QCOMPARE(alleDateien(ziel), erwartet);
        QCOMPARE(offen, erwartet.isEmpty());
        QCOMPARE(fenster.bb_Download->isEnabled(), true);
    }

    // Cards of mounted media are offered; the first one is chosen when the remembered folder
    // is gone, a remembered folder that exists stays chosen.
    void fensterVorschlaege()
    {
        FakeUiServices ui;
        Tam_Kamera fenster(ui);
        const QString weg = m_tmp->path() + QLatin1String("/weg/");
        fenster.ed_Kamera->AddDirectory(weg);
        fenster.ed_Kamera->SetDirectory(weg);
        const QString karte = m_ordner;
        const QString zweite = m_tmp->path() + QLatin1String("/DCIM/101CANON/");
        fenster.KameraVorschlagen({ karte, zweite });
        QCOMPARE(fenster.ed_Kamera->Directory(), karte);
        QVERIFY(fenster.ed_Kamera->Combo()->KeyExists(zweite));
        QVERIFY(QDir().mkpath(zweite));
        fenster.ed_Kamera->SetDirectory(zweite);
        fenster.KameraVorschlagen({ karte, zweite });
        QCOMPARE(fenster.ed_Kamera->Directory(), zweite);
        QCOMPARE(fenster.ed_Kamera->KeyList().count(karte), 1);
    }
};

KEL_TEST_MAIN(KameraFensterTest)
#include "kamerafenster_test.moc"
