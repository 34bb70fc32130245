/*
 * Qt Test suite for the key-based combo box, list box, directory and file pickers and button
 * edits, including how they save to and load from an INI file. Each slot builds fresh widgets and
 * drives them by calls, simulated keystrokes or button clicks, then compares the results. Dialog
 * buttons are answered by FakeUiServices, which records each dialog title and hands out queued
 * answers one per click. When the queue is empty, the dialog behaves as cancelled. The INI file
 * lives in one temporary directory and is deleted before every test, so each saving test starts
 * from an empty file.
 */
#include "widgets/ke7_directorykeycombobox.h"
#include "widgets/ke7_filekeycombobox.h"
#include "widgets/ke7_keycombobox.h"
#include "widgets/ke7_keylistbox.h"
#include "widgets/ke7_parameter.h"
#include "framework/pex_ini.h"
#include "widgets/pexdirectoryedit.h"
#include "widgets/pexfileedit.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Collects every item's visible text in row order, so a whole list can be compared as one
// QStringList.
QStringList zeilen(const QListWidget &lb)
{
    QStringList l;
    for (int i = 0; i < lb.count(); ++i)
        l.append(lb.item(i)->text());
    return l;
}

// Returns the raw bytes, or an empty array if the file cannot be opened, so tests can check the
// exact INI output including the CRLF line ends.
QByteArray dateiInhalt(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class KeyWidgetsTest : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object, so every slot writes to the same path returned by ini().
    QTemporaryDir tmp;
    QString ini() const { return tmp.filePath(QStringLiteral("test.ini")); }

private slots:
    // Qt Test calls init before each test slot; removing the file keeps sections written by an
    // earlier test from being loaded by a later one.
    void init() { QFile::remove(ini()); }

    void combo_anzeige()
    {
        TkelKeyComboBox cb;
        QVERIFY(cb.isEditable());
        QVERIFY(!cb.completer());
        QCOMPARE(cb.insertPolicy(), QComboBox::NoInsert);
        // On an empty box the visible row count equals DropDownMaximum(); after two items it is 2,
        // so it follows the item count up to a cap (30 items give 8 in combo_dropDownZeilen).
        QCOMPARE(cb.maxVisibleItems(), TkelKeyComboBox::DropDownMaximum());

        // The first-entry text shows while no item is selected: after two AddKey calls
        // currentIndex is still -1.
        cb.SetErsterEintrag(QStringLiteral("(alle)"));
        QCOMPARE(cb.currentText(), QStringLiteral("(alle)"));
        // Filling an empty box does not select its first item.
        cb.AddKey(QStringLiteral("a"), QStringLiteral("Anna"));
        cb.AddKey(QStringLiteral("b"), QStringLiteral("Bert"));
        QCOMPARE(cb.currentIndex(), -1);
        QCOMPARE(cb.currentText(), QStringLiteral("(alle)"));
        QCOMPARE(cb.count(), 2);
        QCOMPARE(cb.itemText(1), QStringLiteral("Bert"));
        QCOMPARE(cb.maxVisibleItems(), 2);

        cb.SetKey(QStringLiteral("b"));
        QCOMPARE(cb.currentIndex(), 1);
        QCOMPARE(cb.currentText(), QStringLiteral("Bert"));
        // The key is matched regardless of case ("B" finds "b"), and both the item and the current
        // text change.
        cb.SetKeyText(QStringLiteral("B"), QStringLiteral("Berta"));
        QCOMPARE(cb.currentText(), QStringLiteral("Berta"));
        QCOMPARE(cb.itemText(1), QStringLiteral("Berta"));

        // A preset key is selected as soon as a matching key is added: "c" arrives at index 2 and
        // becomes current.
        cb.SetKeyVorgabe(QStringLiteral("c"));
        cb.AddKey(QStringLiteral("c"), QStringLiteral("Carl"));
        QCOMPARE(cb.currentText(), QStringLiteral("Carl"));
        QCOMPARE(cb.currentIndex(), 2);

        // Clear removes every item, drops the key and brings back the first-entry text.
        cb.Clear();
        QCOMPARE(cb.count(), 0);
        QCOMPARE(cb.currentText(), QStringLiteral("(alle)"));
        QCOMPARE(cb.Key(), QString());
    }

    void combo_tippen()
    {
        // Keystrokes need a shown, active window; they are sent to whatever widget holds focus
        // after setFocus, not to the combo object itself.
        QWidget fenster;
        auto *cb = new TkelKeyComboBox(&fenster);
        cb->AddKey(QStringLiteral("2018"), QStringLiteral("2018"));
        cb->AddKey(QStringLiteral("2019"), QStringLiteral("2019"));
        fenster.show();
        QApplication::setActiveWindow(&fenster);
        cb->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&fenster, 5000));
        QWidget *ziel = QApplication::focusWidget();
        QVERIFY(ziel);
        QSignalSpy change(cb, &TkelKeyComboBox::OnChange);

        // Typing "201" selects the first key with that prefix, 2018, and the selection covers the
        // typed "201".
        QTest::keyClicks(ziel, QStringLiteral("201"));
        QCOMPARE(cb->Key(), QStringLiteral("2018"));
        QCOMPARE(cb->lineEdit()->selectedText(), QStringLiteral("201"));
        // "9" narrows the match to 2019, while "x" matches nothing and is not added to the search
        // buffer, which stays "2019". By now the spy has counted 5 OnChange signals.
        QTest::keyClicks(ziel, QStringLiteral("9x"));
        QCOMPARE(cb->Key(), QStringLiteral("2019"));
        QCOMPARE(cb->currentText(), QStringLiteral("2019"));
        QCOMPARE(cb->lineEdit()->selectedText(), QStringLiteral("2019"));
        QCOMPARE(cb->Modell().Suchpuffer(), QStringLiteral("2019"));
        QCOMPARE(change.count(), 5);

        // Backspace empties the search buffer and the selection but keeps the shown text.
        QTest::keyClick(ziel, Qt::Key_Backspace);
        QCOMPARE(cb->Modell().Suchpuffer(), QString());
        QVERIFY(!cb->lineEdit()->hasSelectedText());
        QCOMPARE(cb->currentText(), QStringLiteral("2019"));

        // Arrow keys pick items as the user does: the key follows, OnChange fires.
        QTest::keyClick(ziel, Qt::Key_Up);
        QCOMPARE(cb->Key(), QStringLiteral("2018"));
        QCOMPARE(change.count(), 6);

        // Deleting the text leaves no key selected.
        cb->lineEdit()->selectAll();
        QTest::keyClick(ziel, Qt::Key_Delete);
        QCOMPARE(cb->currentText(), QString());
        QCOMPARE(cb->Key(), QString());
        QCOMPARE(change.count(), 7);

        // Entering the control starts a new prefix.
        QTest::keyClicks(ziel, QStringLiteral("2"));
        QCOMPARE(cb->Modell().Suchpuffer(), QStringLiteral("2"));
        // Losing and regaining focus resets the search buffer from "2" to empty.
        cb->clearFocus();
        cb->setFocus();
        QCOMPARE(cb->Modell().Suchpuffer(), QString());
    }

    void combo_dropDownZeilen()
    {
        TkelKeyComboBox cb;
        for (int i = 0; i < 30; ++i)
            cb.AddKeyInt(i, QString::number(i));
        QCOMPARE(cb.maxVisibleItems(), 8);
    }

    void listBox()
    {
        TkelKeyListBox lb;
        for (const char *k : { "a", "b", "c" })
            lb.AddKey(QLatin1String(k), QStringLiteral("Text ") + QLatin1String(k));
        QCOMPARE(zeilen(lb), (QStringList { "Text a", "Text b", "Text c" }));
        QCOMPARE(lb.Key(), QString());

        // SetKey matches case-insensitively and both makes the row current and selects it.
        lb.SetKey(QStringLiteral("B"));
        QCOMPARE(lb.currentRow(), 1);
        QVERIFY(lb.item(1)->isSelected());
        QCOMPARE(lb.GetText(), QStringLiteral("Text b"));

        // The user's choice is the key.
        lb.setCurrentRow(2);
        QCOMPARE(lb.Key(), QStringLiteral("c"));

        lb.SetText(QStringLiteral("a"), QStringLiteral("neu"));
        QCOMPARE(lb.item(0)->text(), QStringLiteral("neu"));

        // Deleting the current last row "c" moves the current row to the new last row, "b";
        // deleting row 0 keeps "b" current.
        lb.DelKey(QStringLiteral("c"));
        QCOMPARE(zeilen(lb), (QStringList { "neu", "Text b" }));
        QCOMPARE(lb.currentRow(), 1);
        QCOMPARE(lb.Key(), QStringLiteral("b"));
        lb.DelKey(QStringLiteral("a"));
        QCOMPARE(zeilen(lb), (QStringList { "Text b" }));
        QCOMPARE(lb.Key(), QStringLiteral("b"));
        // Each key is followed by a semicolon, so one key gives "b;".
        QCOMPARE(lb.KeyListToSemikolon(), QStringLiteral("b;"));

        lb.Clear();
        QCOMPARE(lb.count(), 0);
        QCOMPARE(lb.Key(), QString());
        // After Clear the box works as new: the re-added key is found at row 0.
        lb.AddKey(QStringLiteral("b"), QStringLiteral("wieder"));
        lb.SetKey(QStringLiteral("b"));
        QCOMPARE(lb.currentRow(), 0);
    }

    void picker_layout()
    {
        TkelDirectoryKeyComboBox p;
        // The requested height of 50 is overridden: the picker's height becomes the combo's
        // size-hint height h.
        p.resize(300, 50);
        p.show();
        const int h = p.Combo()->sizeHint().height();
        QCOMPARE(p.height(), h);
        QPushButton *knopf = p.Knopf();
        QCOMPARE(knopf->text(), QStringLiteral("..."));
        QCOMPARE(knopf->toolTip(), QStringLiteral("Verzeichnis wählen"));
        QCOMPARE(knopf->focusPolicy(), Qt::NoFocus);
        // The button is a square of side h-2 at the right edge; the combo fills the rest minus a
        // 2-pixel gap. With h = 30 at width 300, the button starts at x 272 with size 28 and the
        // combo is 270 wide.
        QCOMPARE(knopf->geometry(), QRect(300 - (h - 2), 0, h - 2, h - 2));
        QCOMPARE(p.Combo()->geometry(), QRect(0, 0, 300 - (h - 2) - 2, h));
        // After a resize both are laid out again by the same formula.
        p.resize(200, h);
        QCOMPARE(knopf->x(), 200 - (h - 2));
        QCOMPARE(p.Combo()->width(), 200 - (h - 2) - 2);

        // File-picker defaults: tooltip, dialog caption and filter "*.*".
        TkelFileKeyComboBox f;
        QCOMPARE(f.Knopf()->toolTip(), QStringLiteral("Datei wählen"));
        QCOMPARE(f.kelDlgCaption(), QStringLiteral("Datei öffnen"));
        QCOMPARE(f.kelDlgJoker(), QStringLiteral("*.*"));
    }

    // Columns: the key added, the value passed to SetDirectory, and the expected Directory(). The
    // value must equal a key apart from case; the result gets a trailing '/' and keeps the case of
    // the value given ("/FOTOS" gives "/FOTOS/"). A key without '/' does not match a value with
    // one, and an empty value gives empty.
    void directory_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("setzen");
        QTest::addColumn<QString>("directory");
        QTest::newRow("ohne Schrägstrich") << "/Fotos"
                                           << "/Fotos"
                                           << "/Fotos/";
        QTest::newRow("mit Schrägstrich") << "/Fotos/"
                                          << "/Fotos/"
                                          << "/Fotos/";
        QTest::newRow("Groß/klein") << "/Fotos"
                                    << "/FOTOS"
                                    << "/FOTOS/";
        QTest::newRow("Schrägstrich passt nicht") << "/Fotos"
                                                  << "/Fotos/"
                                                  << "";
        QTest::newRow("nichts gewählt") << "/Fotos"
                                        << ""
                                        << "";
    }
    void directory()
    {
        QFETCH(QString, key);
        QFETCH(QString, setzen);
        TkelDirectoryKeyComboBox p;
        p.AddDirectory(key);
        p.SetDirectory(setzen);
        QTEST(p.Directory(), "directory");
    }

    // The first click has no queued answer, so it acts as Cancel: the title is recorded, the
    // directory stays and OnChange does not fire.
    void directory_knopf()
    {
        FakeUiServices ui;
        TkelDirectoryKeyComboBox p(nullptr, &ui);
        p.AddDirectory(QStringLiteral("/a/"));
        p.AddDirectory(QStringLiteral("/b/"));
        p.SetDirectory(QStringLiteral("/a/"));
        QSignalSpy change(&p, &TkelDirectoryKeyComboBox::OnChange);

        // Cancel changes nothing.
        p.Knopf()->click();
        QCOMPARE(ui.dialogTitel, QStringList { "Verzeichnis wählen" });
        QCOMPARE(p.Directory(), QStringLiteral("/a/"));
        QCOMPARE(change.count(), 0);

        // Three answers are queued and the next three clicks consume them in order.
        ui.verzeichnisAntworten.append({QStringLiteral("/neu/"), QStringLiteral("/A/"), QStringLiteral("/c")});
        p.Knopf()->click();
        QCOMPARE(p.Directory(), QStringLiteral("/neu/"));
        QCOMPARE(p.Combo()->currentText(), QStringLiteral("/neu/"));
        QCOMPARE(change.count(), 1);
        // A folder chosen again keeps its place, in the letter case first stored.
        p.Knopf()->click();
        QCOMPARE(p.Directory(), QStringLiteral("/a/"));
        QCOMPARE(change.count(), 2);
        p.Knopf()->click();
        // "/c" is stored as "/c/" and appended at the end; for picked folders, the text equals the
        // key.
        QCOMPARE(p.KeyList(), (QStringList { "/a/", "/b/", "/neu/", "/c/" }));
        QCOMPARE(p.Items(), p.KeyList());
    }

    void file_knopfUndSetFileName()
    {
        FakeUiServices ui;
        TkelFileKeyComboBox p(nullptr, &ui);
        // The caption set here is used as the dialog title, and the second click with an empty
        // queue keeps the chosen file.
        p.setKelDlgCaption(QStringLiteral("Template wählen"));
        p.setKelDlgJoker(QStringLiteral(".htm"));
        ui.dateiAntworten.append({QStringLiteral("/t/galleria.htm")});
        p.Knopf()->click();
        QCOMPARE(ui.dialogTitel, QStringList { "Template wählen" });
        QCOMPARE(p.FileName(), QStringLiteral("/t/galleria.htm"));
        p.Knopf()->click();
        QCOMPARE(p.FileName(), QStringLiteral("/t/galleria.htm"));

        p.SetFileName(QStringLiteral("/t/malihu.htm"));
        QCOMPARE(p.FileName(), QStringLiteral("/t/malihu.htm"));
        // A name that differs from a stored one only by case adds no entry (KeyCount stays 2), yet
        // FileName() returns the spelling just set. An empty name also adds nothing.
        p.SetFileName(QStringLiteral("/T/GALLERIA.htm"));
        QCOMPARE(p.KeyCount(), 2);
        QCOMPARE(p.FileName(), QStringLiteral("/T/GALLERIA.htm"));
        p.SetFileName(QString());
        QCOMPARE(p.KeyCount(), 2);
        QCOMPARE(p.FileName(), QString());
    }

    void buttonEdits()
    {
        FakeUiServices ui;
        TpexDirectoryEdit d(nullptr, &ui);
        // Knopf is a QAction whose icon must render at 16 px in both normal and disabled mode, and
        // whose enabled state follows the edit.
        QAction *knopf = d.Knopf();
        QVERIFY(!knopf->icon().isNull());
        QVERIFY(!knopf->icon().pixmap(16, 16).isNull());
        QVERIFY(!knopf->icon().pixmap(16, 16, QIcon::Disabled).isNull());
        d.setEnabled(false);
        QVERIFY(!knopf->isEnabled());
        d.setEnabled(true);
        QVERIFY(knopf->isEnabled());

        d.Dialog().Caption = QStringLiteral("Zielordner");
        d.setText(QStringLiteral("/alt"));
        knopf->trigger();
        QCOMPARE(d.text(), QStringLiteral("/alt"));
        // The chosen "/ziel/html/" is written without its trailing '/', unlike the key pickers,
        // which add one.
        ui.verzeichnisAntworten.append({QStringLiteral("/ziel/html/")});
        knopf->trigger();
        QCOMPARE(d.text(), QStringLiteral("/ziel/html"));
        QCOMPARE(ui.dialogTitel, (QStringList { "Zielordner", "Zielordner" }));

        TpexFileEdit f(nullptr, &ui);
        QVERIFY(!f.Knopf()->icon().isNull());
        // The file edit uses an icon image different from the directory edit's.
        QVERIFY(f.Knopf()->icon().pixmap(16, 16).toImage() != knopf->icon().pixmap(16, 16).toImage());
        f.Dialog().Title = QStringLiteral("Vorlage");
        ui.dateiAntworten.append({QStringLiteral("/v/vorlage.htm")});
        f.Knopf()->trigger();
        QCOMPARE(f.text(), QStringLiteral("/v/vorlage.htm"));
        QCOMPARE(ui.dialogTitel.last(), QStringLiteral("Vorlage"));
        f.Knopf()->trigger();
        QCOMPARE(f.text(), QStringLiteral("/v/vorlage.htm"));
    }

    // The camera dialog's example: one remembered folder.
    void speichern_ordner()
    {
        TpexIniFile datei(ini());
        TkelDirectoryKeyComboBox p;
        p.setKelPAR_Save_Keys(true);
        p.AddDirectory(QStringLiteral("/media/kamera/DCIM"));
        p.AddKey(QStringLiteral(" /mit;Semikolon/"), QStringLiteral(" Text;mit "));
        p.SetDirectory(QStringLiteral("/media/kamera/DCIM"));
        // Expected bytes: the value line holds Directory() with its trailing '/'. Entries are
        // numbered with two digits, each written as "key;text;". Semicolons inside a key or text
        // become spaces and outer spaces are trimmed, so " Text;mit " turns into "Text mit".
        p.parSpeichern(datei, QStringLiteral("Tam_Kamera"), QStringLiteral("ed_Kamera"));
        QCOMPARE(dateiInhalt(ini()),
            QByteArray("[Tam_Kamera]\r\n"
                       "ed_Kamera=/media/kamera/DCIM/\r\n"
                       "ed_Kamera_Keys_00=/media/kamera/DCIM;/media/kamera/DCIM;\r\n"
                       "ed_Kamera_Keys_01=/mit Semikolon/;Text mit;\r\n"));

        TkelDirectoryKeyComboBox q;
        q.setKelPAR_Save_Keys(true);
        q.AddDirectory(QStringLiteral("/vorher/"));
        // With saved keys enabled, loading replaces "/vorher/" with the stored entries.
        q.parLaden(datei, QStringLiteral("Tam_Kamera"), QStringLiteral("ed_Kamera"));
        QCOMPARE(q.KeyList(), (QStringList { "/media/kamera/DCIM", "/mit Semikolon/" }));
        QCOMPARE(q.Items(), (QStringList { "/media/kamera/DCIM", "Text mit" }));
        // The stored value carries the '/', so it matches only a key stored with one.
        QCOMPARE(q.Directory(), QString());

        // Without remembered entries only the value is read; the items stay.
        TkelDirectoryKeyComboBox r;
        // r has saved keys off, so only the value is read; it matches r's own entry, which keeps
        // the '/'.
        r.AddDirectory(QStringLiteral("/media/kamera/DCIM/"));
        r.parLaden(datei, QStringLiteral("Tam_Kamera"), QStringLiteral("ed_Kamera"));
        QCOMPARE(r.KeyCount(), 1);
        QCOMPARE(r.Directory(), QStringLiteral("/media/kamera/DCIM/"));
    }

    void speichern_dreizehnUndLuecke()
    {
        TpexIniFile datei(ini());
        const QString s = QStringLiteral("Tam_Export");
        TkelKeyComboBox cb;
        cb.setKelPAR_Save_Keys(true);
        for (int i = 0; i < 13; ++i)
            cb.AddKey(QStringLiteral("k%1").arg(i), QStringLiteral("Text %1").arg(i));
        cb.SetKey(QStringLiteral("k7"));
        // Thirteen entries are written as Keys_00 to Keys_12; the value holds the current key.
        cb.parSpeichern(datei, s, QStringLiteral("cb_Liste"));
        QVERIFY(datei.valueExists(s, QStringLiteral("cb_Liste_Keys_12")));
        QVERIFY(!datei.valueExists(s, QStringLiteral("cb_Liste_Keys_13")));
        QCOMPARE(datei.readString(s, QStringLiteral("cb_Liste"), QString()), QStringLiteral("k7"));

        TkelKeyComboBox voll;
        voll.setKelPAR_Save_Keys(true);
        voll.parLaden(datei, s, QStringLiteral("cb_Liste"));
        QCOMPARE(voll.KeyList(), cb.KeyList());
        QCOMPARE(voll.Items(), cb.Items());
        QCOMPARE(voll.Key(), QStringLiteral("k7"));
        QCOMPARE(voll.currentText(), QStringLiteral("Text 7"));

        // Removing Keys_05 leaves a gap: loading stops before it, so only k0 to k4 come back. They
        // replace the earlier "vorher" entry, and k7 is then not in the list.
        datei.deleteKey(s, QStringLiteral("cb_Liste_Keys_05"));
        TkelKeyComboBox luecke;
        luecke.setKelPAR_Save_Keys(true);
        luecke.AddKey(QStringLiteral("k1"), QStringLiteral("vorher"));
        luecke.SetKey(QStringLiteral("k1"));
        luecke.parLaden(datei, s, QStringLiteral("cb_Liste"));
        QCOMPARE(luecke.KeyCount(), 5);
        QCOMPARE(luecke.Items().at(1), QStringLiteral("Text 1"));
        // k7 is no longer in the list: after the Clear nothing is selected.
        QCOMPARE(luecke.Key(), QString());

        // A missing value keeps the current key.
        TkelKeyComboBox ohne;
        ohne.AddKey(QStringLiteral("x"), QStringLiteral("X"));
        ohne.SetKey(QStringLiteral("x"));
        // With no value stored under cb_Fehlt, the key "x" stays selected.
        ohne.parLaden(datei, s, QStringLiteral("cb_Fehlt"));
        QCOMPARE(ohne.Key(), QStringLiteral("x"));
    }

    void speichern_dateiUndListe()
    {
        TpexIniFile datei(ini());
        const QString s = QStringLiteral("Tam_ExportToGalleria");
        TkelFileKeyComboBox f;
        f.setKelPAR_Save_Keys(true);
        f.SetFileName(QStringLiteral("/t/a.htm"));
        f.SetFileName(QStringLiteral("/t/b.htm"));
        f.parSpeichern(datei, s, QStringLiteral("ed_Template"));
        // Deleting Keys_01 leaves only "/t/a.htm" in the stored list while the value still names
        // "/t/b.htm".
        datei.deleteKey(s, QStringLiteral("ed_Template_Keys_01"));

        // The stored file is added again when its entry is missing.
        TkelFileKeyComboBox g;
        g.setKelPAR_Save_Keys(true);
        g.parLaden(datei, s, QStringLiteral("ed_Template"));
        QCOMPARE(g.KeyList(), (QStringList { "/t/a.htm", "/t/b.htm" }));
        QCOMPARE(g.FileName(), QStringLiteral("/t/b.htm"));

        // Nothing stored: an empty list, and no empty entry.
        TkelFileKeyComboBox leer;
        leer.setKelPAR_Save_Keys(true);
        leer.SetFileName(QStringLiteral("/alt.htm"));
        // Nothing is stored under ed_Anderes; the assertions require the earlier file to stay the
        // only entry and remain selected.
        leer.parLaden(datei, s, QStringLiteral("ed_Anderes"));
        QCOMPARE(leer.KeyCount(), 1);
        QCOMPARE(leer.FileName(), QStringLiteral("/alt.htm"));

        // A list box goes through the same save and load round trip: item texts and the selected
        // key are restored.
        TkelKeyListBox lb;
        lb.setKelPAR_Save_Keys(true);
        lb.AddKey(QStringLiteral("1"), QStringLiteral("eins"));
        lb.AddKey(QStringLiteral("2"), QStringLiteral("zwei"));
        lb.SetKey(QStringLiteral("2"));
        lb.parSpeichern(datei, s, QStringLiteral("lb_Liste"));
        TkelKeyListBox lb2;
        lb2.setKelPAR_Save_Keys(true);
        lb2.parLaden(datei, s, QStringLiteral("lb_Liste"));
        QCOMPARE(zeilen(lb2), (QStringList { "eins", "zwei" }));
        QCOMPARE(lb2.Key(), QStringLiteral("2"));
    }

    // Through the window's settings component: the picker stores itself, not as a plain
    // combo box or edit.
    void speichern_ueberTkelParameter()
    {
        QWidget fenster;
        auto *p = new TkelDirectoryKeyComboBox(&fenster);
        p->setObjectName(QStringLiteral("ed_Kamera"));
        p->setKelPAR_Save_Keys(true);
        // Tag 99 is what setTagInclusive(99) matches on, so the picker is included when the
        // parameter component saves and loads.
        setTag(p, 99);
        auto *param = new TkelParameter(&fenster);
        param->setDateiName(ini());
        param->setTagInclusive(99);
        p->AddDirectory(QStringLiteral("/media/kamera/DCIM/"));
        p->SetDirectory(QStringLiteral("/media/kamera/DCIM/"));
        param->Speichern();
        const QString section = param->SectionName();
        TpexIniFile datei(ini());
        // The section holds exactly the value and one entry line, which is the picker's own
        // format; a plain combo box or edit would write something else.
        QCOMPARE(datei.readSection(section), (QStringList { "ed_Kamera", "ed_Kamera_Keys_00" }));

        p->Clear();
        p->AddDirectory(QStringLiteral("/anderes/"));
        // Loading replaces "/anderes/" with the stored list and selects the stored directory.
        param->Laden();
        QCOMPARE(p->KeyList(), QStringList { "/media/kamera/DCIM/" });
        QCOMPARE(p->Directory(), QStringLiteral("/media/kamera/DCIM/"));
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output is included below.
KEL_TEST_MAIN(KeyWidgetsTest)
#include "keywidgets_test.moc"
