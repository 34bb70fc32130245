/*
 * Loads and saves a window's control values in an ini section named after the window's class. A
 * TkelParameter is a child object of the window. Kandidaten walks the window's children, looking
 * only into plain containers, and collects named objects; the Tag property then decides which of
 * them persist. Each persisted control is read or written by its type, and TkelParameterClient
 * controls handle themselves. Top-level windows also store position, size and maximized state.
 * Saving erases the section and rewrites it inside one collection that is committed or discarded
 * as a whole, and the 8X6 switch pins the main window at 800x600.
 */
#include "widgets/ke7_parameter.h"

#include "framework/ke7_date.h"
#include "widgets/ke7_groupbox.h"
#include "framework/ke7_parameterclient.h"
#include "widgets/ke7_radiogroup.h"
#include "framework/ke7_str.h"
#include "framework/pex_inishared.h"
#include "widgets/pexform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

#include <optional>

namespace {

// This dynamic property holds each control's tag. A control without it reads as 0.
const char *const TagProperty = "Tag";
// Fallback section for an empty SectionName.
const QString Standard = QStringLiteral("Standard");
// Default of list-line reads that marks a missing key.
const QString ListenEnde = QStringLiteral("@#@");

// Geometry keys of a window's section. kWidth also serves LoadWidth/SaveWidth as a suffix to a
// control's name, for example "Liste" gives "Liste__WIDTH".
const QString kMaximized = QStringLiteral("__MAXIMIZED");
const QString kAlignLeft = QStringLiteral("__ALIGNLEFT");
const QString kAlignRight = QStringLiteral("__ALIGNRIGHT");
const QString kTop = QStringLiteral("__TOP");
const QString kLeft = QStringLiteral("__LEFT");
const QString kWidth = QStringLiteral("__WIDTH");
const QString kHeight = QStringLiteral("__HEIGHT");

// This stays empty until setKommandozeile is called. Until then, Ist8X6 reads the program's own
// arguments.
std::optional<QStringList> &kommandozeile()
{
    static std::optional<QStringList> parameter;
    return parameter;
}

bool hatEigenenParameter(const QWidget *w)
{
    // Only direct children count, so a TkelParameter deeper down does not stop the descent.
    for (const QObject *kind : w->children()) {
        if (qobject_cast<const TkelParameter *>(kind))
            return true;
    }
    return false;
}

// Only plain containers are looked into: the parts of compound controls, other windows and
// panels that persist themselves belong to someone else.
bool hineinschauen(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    // isWindow excludes dialogs and other top-level widgets parented to the owner; they are
    // collected by name but not entered.
    if (!w || w->isWindow())
        return false;
    if (dynamic_cast<TkelParameterClient *>(o))
        return false;
    if (qobject_cast<TkelRadioGroup *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)
        || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w))
        return false;
    // Scroll areas are not entered, except QScrollArea, whose content widget holds ordinary
    // controls. For example, a QListWidget or QPlainTextEdit is stored as itself, not through its
    // viewport.
    if (qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QScrollArea *>(w))
        return false;
    return !hatEigenenParameter(w);
}

void sammeln(QObject *eltern, QList<QObject *> &liste)
{
    for (QObject *kind : eltern->children()) {
        // A TkelParameter child is never a candidate.
        if (qobject_cast<TkelParameter *>(kind))
            continue;
        const QString name = kind->objectName();
        // Children named with Qt's internal qt_ prefix are skipped. Unnamed objects cannot be
        // keyed, but are still entered when they are plain containers.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            liste.append(kind);
        if (hineinschauen(kind))
            sammeln(kind, liste);
    }
}

bool flagLesen(const TpexIniFile &ini, const QString &section, const QString &key, bool def)
{
    // Stored as 1 or 0; any nonzero integer reads as true.
    return ini.readInteger(section, key, def ? 1 : 0) != 0;
}

void flagSchreiben(TpexIniFile &ini, const QString &section, const QString &key, bool wert)
{
    ini.writeInteger(section, key, wert ? 1 : 0);
}

QStringList listeLesen(const TpexIniFile &ini, const QString &section, const QString &name)
{
    QStringList zeilen;
    for (int i = 0;; ++i) {
        // Lines are stored as name_0, name_1, and so on. The first missing line ends the list.
        const QString zeile = ini.readString(section, name + QLatin1Char('_') + QString::number(i), ListenEnde);
        if (zeile == ListenEnde)
            break;
        zeilen.append(zeile);
    }
    return zeilen;
}

void listeSchreiben(TpexIniFile &ini, const QString &section, const QString &name, const QStringList &zeilen)
{
    // Lines beyond the new count, left over from a longer list, are not removed here; Speichern
    // erases the whole section first.
    for (int i = 0; i < zeilen.size(); ++i)
        ini.writeString(section, name + QLatin1Char('_') + QString::number(i), zeilen.at(i));
}

// Lines of a memo: a final line break does not start another line.
QStringList memoZeilen(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // Example: "a\nb\n" gives the lines a and b, not a, b and an empty third line.
    if (zeilen.last().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

QStringList listenZeilen(const QListWidget *liste)
{
    QStringList zeilen;
    for (int i = 0; i < liste->count(); ++i)
        zeilen.append(liste->item(i)->text());
    return zeilen;
}

QLocale deutsch()
{
    QLocale l(QLocale::German, QLocale::Germany);
    // German decimal comma and no thousands dot, so for example 1234.5 is written as 1234,5 and
    // read back the same way.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

void radioSetzen(QRadioButton *b, bool an)
{
    // Switching on, or switching off a button that is already off or not exclusive, is applied
    // directly.
    if (an || !b->isChecked() || !b->autoExclusive()) {
        b->setChecked(an);
        return;
    }
    // An auto-exclusive button cannot be switched off directly.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

} // namespace

void setTag(QObject *control, int t)
{
    control->setProperty(TagProperty, t);
}

int tag(const QObject *control)
{
    return control->property(TagProperty).toInt();
}

TkelParameter::TkelParameter(QWidget *owner)
    : QObject(owner)
{ }

QWidget *TkelParameter::Owner() const
{
    // The owner is the parent widget. It is null when the parent is not a widget or there is none.
    return qobject_cast<QWidget *>(parent());
}

bool TkelParameter::Persistiert(int tagInclusive, int tagExclusive, int t)
{
    // With both tags 0 nothing persists. The inclusive tag is checked first; otherwise, with an
    // exclusive tag set, every other tag passes. Examples: inclusive 99, exclusive 0 stores only
    // tag 99; inclusive 0, exclusive 5 stores everything but tag 5, untagged controls (0)
    // included.
    if (tagExclusive == 0 && tagInclusive == 0)
        return false;
    if (tagInclusive != 0 && t == tagInclusive)
        return true;
    return tagExclusive != 0 && t != tagExclusive;
}

bool TkelParameter::IstPersistiert(const QObject *control) const
{
    return Persistiert(m_tagInclusive, m_tagExclusive, tag(control));
}

QList<QObject *> TkelParameter::Kandidaten() const
{
    QList<QObject *> liste;
    if (QWidget *owner = Owner())
        sammeln(owner, liste);
    return liste;
}

QString TkelParameter::SectionName() const
{
    const QWidget *owner = Owner();
    // Uses the owner's class name, so every instance of one window class shares a single section.
    return owner ? QString::fromLatin1(owner->metaObject()->className()) : QString();
}

QString TkelParameter::abschnitt() const
{
    const QString s = SectionName();
    return s.isEmpty() ? Standard : s;
}

QString TkelParameter::IniDateiName() const
{
    return m_dateiName.isEmpty() ? SharedIniFileName() : m_dateiName;
}

TpexIniFile &TkelParameter::ini(std::unique_ptr<TpexIniFile> &privat) const
{
    // Without a private file name the shared ini is used and `privat` stays empty. Otherwise a new
    // TpexIniFile for this call lives as long as `privat`.
    const QString datei = TrimBlanks(m_dateiName);
    if (datei.isEmpty())
        return SharedIniFile();
    privat = std::make_unique<TpexIniFile>(datei);
    return *privat;
}

// ---- Laden / Speichern ------------------------------------------------------------------

void TkelParameter::Laden()
{
    QWidget *owner = Owner();
    if (!owner)
        return;
    const QString privatDatei = TrimBlanks(m_dateiName);
    // A named private file that does not exist leaves the controls as they are, and no load
    // signals are sent.
    if (!privatDatei.isEmpty() && !QFileInfo(privatDatei).isFile())
        return;
    emit OnBeforeLaden();
    const QString section = abschnitt();
    std::unique_ptr<TpexIniFile> privat;
    TpexIniFile &datei = ini(privat);
    // Geometry is loaded only when the owner is a top-level window and m_formPosSizeSave is set.
    if (m_formPosSizeSave && owner->isWindow())
        geometrieLaden(datei, section);
    const QList<QObject *> controls = Kandidaten();
    for (QObject *control : controls) {
        if (!IstPersistiert(control))
            continue;
        // The type-based load runs first, then the overridable LadenComponent for the same
        // control.
        controlLaden(datei, section, control);
        LadenComponent(datei, control, section);
    }
    emit OnLaden();
    // The private file object is released after OnLaden and before OnAfterLaden.
    privat.reset();
    emit OnAfterLaden();
}

void TkelParameter::Speichern()
{
    QWidget *owner = Owner();
    if (!owner)
        return;
    emit OnBeforeSpeichern();
    const QString section = abschnitt();
    std::unique_ptr<TpexIniFile> privat;
    TpexIniFile &datei = ini(privat);
    const bool geometrie = m_formPosSizeSave && owner->isWindow();
    // With the 800x600 switch the main window's stored bounds are neither used nor replaced,
    // so they must survive the erase of the section.
    QList<QPair<QString, QString>> behalten;
    // Example: when run with /8X6, geometrieSpeichern writes nothing for the main window. Its
    // seven geometry keys are therefore read here and written back after the erase.
    if (geometrie && Ist8X6() && owner == Hauptfenster()) {
        for (const QString &key : { kMaximized, kAlignLeft, kAlignRight, kTop, kLeft, kWidth, kHeight }) {
            if (datei.valueExists(section, key))
                behalten.append({ key, datei.readString(section, key, QString()) });
        }
    }
    // The erase and every key of the window in one atomic, durable write: a write refused
    // halfway must not leave the window with its section erased.
    struct Sammlung
    {
        TpexIniFile &datei;
        ~Sammlung()
        {
            if (!abgeschlossen)
                datei.SammelnVerwerfen();
        }
        bool abgeschlossen = false;
    } sammlung { datei };
    datei.SammelnBeginnen();
    // The erase drops the keys of controls that are gone or no longer persisted, and the list
    // lines beyond a shorter list.
    datei.eraseSection(section);
    for (const auto &[key, wert] : std::as_const(behalten))
        datei.writeString(section, key, wert);
    if (geometrie)
        geometrieSpeichern(datei, section);
    const QList<QObject *> controls = Kandidaten();
    for (QObject *control : controls) {
        if (!IstPersistiert(control))
            continue;
        controlSpeichern(datei, section, control);
        SpeichernComponent(datei, control, section);
    }
    // Set first, so the guard's destructor leaves the finished collection alone.
    sammlung.abgeschlossen = true;
    datei.SammelnAbschliessen();
    emit OnSpeichern();
    emit OnAfterSpeichern();
}

// Hooks for subclasses. Each persisted control passes through them right after its type-based
// handling.
void TkelParameter::SpeichernComponent(TpexIniFile &, QObject *, const QString &) { }

void TkelParameter::LadenComponent(TpexIniFile &, QObject *, const QString &) { }

// ---- Geometry ---------------------------------------------------------------------------

void TkelParameter::geometrieLaden(TpexIniFile &ini, const QString &section)
{
    QWidget *owner = Owner();
    // With the switch, the main window (or any window while none exists) is unmaximized and set to
    // 800x600. If it is not yet shown, it is centred on the available area, and the stored bounds
    // are ignored. Example: an available area of 1920x1040 at 0,0 gives the position 560,220.
    if (Ist8X6() && (owner == Hauptfenster() || !Hauptfenster())) {
        owner->setWindowState(
            owner->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
        owner->resize(800, 600);
        QScreen *schirm = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (!owner->isVisible() && schirm) {
            const QRect frei = schirm->availableGeometry();
            owner->move(frei.x() + (frei.width() - 800) / 2, frei.y() + (frei.height() - 600) / 2);
        }
        return;
    }
    // Maximized wins: position and size are then not read.
    if (flagLesen(ini, section, kMaximized, owner->isMaximized())) {
        owner->setWindowState((owner->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return;
    }
    // Qt windows cannot be docked to a screen edge; the two align flags are only written.
    const int top = ini.readInteger(section, kTop, owner->y());
    const int left = ini.readInteger(section, kLeft, owner->x());
    const int breite = ini.readInteger(section, kWidth, owner->width());
    const int hoehe = ini.readInteger(section, kHeight, owner->height());
    // Moving only on a stored position leaves a dialog without one to be centred by Qt.
    if (QPoint(left, top) != owner->pos())
        owner->move(left, top);
    if (QSize(breite, hoehe) != owner->size())
        owner->resize(breite, hoehe);
    // Remembered on a larger screen, or at a smaller scale factor.
    FensterImFreienBereich(owner);
}

void TkelParameter::geometrieSpeichern(TpexIniFile &ini, const QString &section)
{
    QWidget *owner = Owner();
    // With the switch, the main window writes no geometry, keeping the bounds that Speichern
    // carried over.
    if (Ist8X6() && owner == Hauptfenster())
        return;
    const bool maximiert = owner->isMaximized();
    flagSchreiben(ini, section, kMaximized, maximiert);
    flagSchreiben(ini, section, kAlignLeft, false);
    flagSchreiben(ini, section, kAlignRight, false);
    // While the window is maximized, only the three flags are stored, not position and size.
    if (maximiert)
        return;
    ini.writeInteger(section, kTop, owner->y());
    ini.writeInteger(section, kLeft, owner->x());
    ini.writeInteger(section, kWidth, owner->width());
    ini.writeInteger(section, kHeight, owner->height());
}

// ---- Controls ---------------------------------------------------------------------------

void TkelParameter::controlLaden(TpexIniFile &ini, const QString &section, QObject *control)
{
    const QString name = control->objectName();
    // The order matters where one type derives from another. Clients come first: a TkelKeyComboBox
    // is also a QComboBox, and the QComboBox branch would store only its index.
    if (auto *client = dynamic_cast<TkelParameterClient *>(control)) {
        client->parLaden(ini, section, name);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(listeLesen(ini, section, name).join(QLatin1Char('\n')));
    } else if (auto *memo2 = qobject_cast<QTextEdit *>(control)) {
        memo2->setPlainText(listeLesen(ini, section, name).join(QLatin1Char('\n')));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(ini.readString(section, name, edit->text()));
    } else if (auto *datum = qobject_cast<QDateEdit *>(control)) {
        // A missing or unreadable date leaves the control's date unchanged.
        const QDate d = DatumLesen(ini.readString(section, name, QString()));
        if (d.isValid())
            datum->setDate(d);
    } else if (auto *zahl = qobject_cast<QDoubleSpinBox *>(control)) {
        bool ok = false;
        // The value is read with the German locale, so a stored 2,5 restores 2.5. Unreadable text
        // changes nothing.
        const double wert = deutsch().toDouble(ini.readString(section, name, QString()), &ok);
        if (ok)
            zahl->setValue(wert);
    } else if (auto *gruppe = qobject_cast<TkelRadioGroup *>(control)) {
        gruppe->setItemIndex(ini.readInteger(section, name, gruppe->ItemIndex()));
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        spin->setValue(ini.readInteger(section, name, spin->value()));
    } else if (auto *box = qobject_cast<Tkel_Groupbox *>(control)) {
        box->setChecked(flagLesen(ini, section, name, box->isChecked()));
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        check->setChecked(flagLesen(ini, section, name, check->isChecked()));
    } else if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        radioSetzen(radio, flagLesen(ini, section, name, radio->isChecked()));
    } else if (auto *knopf = qobject_cast<QToolButton *>(control)) {
        if (knopf->isCheckable())
            knopf->setChecked(flagLesen(ini, section, name, knopf->isChecked()));
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Only the index is stored, so the items must already be in place before loading.
        combo->setCurrentIndex(ini.readInteger(section, name, combo->currentIndex()));
    } else if (auto *liste = qobject_cast<QListWidget *>(control)) {
        // The rows are replaced by the stored lines before the stored row is selected. `name`
        // itself holds the row, while name_0, name_1 and so on hold the lines.
        liste->clear();
        liste->addItems(listeLesen(ini, section, name));
        liste->setCurrentRow(ini.readInteger(section, name, liste->currentRow()));
    }
}

void TkelParameter::controlSpeichern(TpexIniFile &ini, const QString &section, QObject *control)
{
    const QString name = control->objectName();
    if (auto *client = dynamic_cast<TkelParameterClient *>(control)) {
        client->parSpeichern(ini, section, name);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        listeSchreiben(ini, section, name, memoZeilen(memo->toPlainText()));
    } else if (auto *memo2 = qobject_cast<QTextEdit *>(control)) {
        listeSchreiben(ini, section, name, memoZeilen(memo2->toPlainText()));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        ini.writeString(section, name, edit->text());
    } else if (auto *datum = qobject_cast<QDateEdit *>(control)) {
        ini.writeString(section, name, DatumText(datum->date()));
    } else if (auto *zahl = qobject_cast<QDoubleSpinBox *>(control)) {
        // Up to 15 significant digits in German form, for example 2.5 is written as 2,5.
        ini.writeString(section, name, deutsch().toString(zahl->value(), 'g', 15));
    } else if (auto *gruppe = qobject_cast<TkelRadioGroup *>(control)) {
        ini.writeInteger(section, name, gruppe->ItemIndex());
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        ini.writeInteger(section, name, spin->value());
    } else if (auto *box = qobject_cast<Tkel_Groupbox *>(control)) {
        flagSchreiben(ini, section, name, box->isChecked());
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        flagSchreiben(ini, section, name, check->isChecked());
    } else if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        flagSchreiben(ini, section, name, radio->isChecked());
    } else if (auto *knopf = qobject_cast<QToolButton *>(control)) {
        if (knopf->isCheckable())
            flagSchreiben(ini, section, name, knopf->isChecked());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        ini.writeInteger(section, name, combo->currentIndex());
    } else if (auto *liste = qobject_cast<QListWidget *>(control)) {
        ini.writeInteger(section, name, liste->currentRow());
        // The current row goes under `name` and the lines under name_0 onwards; loading restores
        // the lines before the row.
        listeSchreiben(ini, section, name, listenZeilen(liste));
    }
}

// ---- Single values ----------------------------------------------------------------------

QString TkelParameter::ReadString(const QString &key, const QString &def) const
{
    const QString section = SectionName();
    // Without a key or an owner, the default comes back and nothing is read.
    if (key.isEmpty() || section.isEmpty())
        return def;
    std::unique_ptr<TpexIniFile> privat;
    // Each call opens its own private file, if any, just for this one read.
    return ini(privat).readString(section, key, def);
}

void TkelParameter::WriteString(const QString &key, const QString &wert)
{
    const QString section = SectionName();
    if (key.isEmpty() || section.isEmpty())
        return;
    std::unique_ptr<TpexIniFile> privat;
    ini(privat).writeString(section, key, wert);
}

int TkelParameter::ReadInteger(const QString &key, int def) const
{
    const QString section = SectionName();
    if (key.isEmpty() || section.isEmpty())
        return def;
    std::unique_ptr<TpexIniFile> privat;
    // Like ReadString: each read goes to the shared ini or to a private file opened for this call
    // alone.
    return ini(privat).readInteger(section, key, def);
}

void TkelParameter::WriteInteger(const QString &key, int wert)
{
    const QString section = SectionName();
    if (key.isEmpty() || section.isEmpty())
        return;
    std::unique_ptr<TpexIniFile> privat;
    // Nothing is written without a key or an owner.
    ini(privat).writeInteger(section, key, wert);
}

bool TkelParameter::ReadBool(const QString &key, bool def) const
{
    // Booleans are stored as JaNein text and read back through IsJa, with the default also passed
    // as JaNein text.
    return IsJa(ReadString(key, JaNein(def)));
}

void TkelParameter::WriteBool(const QString &key, bool wert)
{
    WriteString(key, JaNein(wert));
}

void TkelParameter::LoadWidth(QWidget *control)
{
    if (!control)
        return;
    // Stored under the control's name plus __WIDTH. Only the width changes; the height stays as it
    // is.
    control->resize(ReadInteger(control->objectName() + kWidth, control->width()), control->height());
}

void TkelParameter::SaveWidth(QWidget *control)
{
    if (!control)
        return;
    WriteInteger(control->objectName() + kWidth, control->width());
}

void TkelParameter::LoadFont(const QString &key, QFont *font)
{
    // A missing entry reaches StringToFont as an empty string.
    StringToFont(ReadString(key, QString()), font);
}

void TkelParameter::LoadFont(const QString &key, TkelSchrift *schrift)
{
    StringToFont(ReadString(key, QString()), schrift);
}

void TkelParameter::SaveFont(const QString &key, const QFont *font)
{
    WriteString(key, FontToString(font));
}

void TkelParameter::SaveFont(const QString &key, const TkelSchrift *schrift)
{
    WriteString(key, FontToString(schrift));
}

// ---- 800x600 switch ---------------------------------------------------------------------

bool TkelParameter::Schalter8X6(const QStringList &parameter)
{
    for (const QString &p : parameter) {
        // Any argument starting with /8X6 or 8X6, in either case, counts, for example /8x6 or
        // 8X6=1.
        if (p.startsWith(QLatin1String("/8X6"), Qt::CaseInsensitive)
            || p.startsWith(QLatin1String("8X6"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void TkelParameter::setKommandozeile(const QStringList &parameter)
{
    kommandozeile() = parameter;
}

bool TkelParameter::Ist8X6()
{
    // Without setKommandozeile, the program's own arguments are used, minus the program path.
    if (!kommandozeile())
        return Schalter8X6(QCoreApplication::arguments().mid(1));
    return Schalter8X6(*kommandozeile());
}
