/*
 * Implements a wizard widget whose pages register themselves and whose navigation state lives in
 * m_modell. The wizard keeps its page list in step with the model's entries on every insert,
 * remove, move and flag change. After each change LayoutAktualisieren places the three buttons,
 * the status label and the page stack by hand and copies the model's button texts and enabled
 * states onto them. Clicks go through the optional Befehl wrapper to KnopfGedrueckt, which runs
 * forward, back or cancel; the page callbacks run with the buttons locked.
 */
#include "widgets/pexwizard.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// One button size, used both for the fixed sizes and for the right-aligned positions in
// LayoutAktualisieren.
constexpr int KnopfBreite = 90;
constexpr int KnopfHoehe = 25;
constexpr int Leiste = 42; // the strip below the pages

// Disables the three buttons for the length of a page event and gives them their former
// states back on every path, also when the event throws.
class KnopfSperre
{
public:
    // Records each button's state before disabling it, so the destructor restores exactly what was
    // there.
    explicit KnopfSperre(std::initializer_list<QPushButton *> knoepfe)
    {
        for (QPushButton *k : knoepfe) {
            m_knoepfe.append({ k, k->isEnabled() });
            k->setEnabled(false);
        }
    }
    ~KnopfSperre()
    {
        for (const auto &[knopf, aktiv] : m_knoepfe)
            knopf->setEnabled(aktiv);
    }
    // Copying is deleted so the states are restored only once.
    KnopfSperre(const KnopfSperre &) = delete;
    KnopfSperre &operator=(const KnopfSperre &) = delete;

private:
    QList<QPair<QPushButton *, bool>> m_knoepfe;
};

} // namespace

// ---- TpexWizardPage ---------------------------------------------------------------------

TpexWizardPage::TpexWizardPage(TpexWizard *wizard)
    : QWidget(nullptr)
{
    // The page starts without a parent and becomes a child of the wizard's page stack through
    // seiteAufnehmen.
    setWizard(wizard);
}

TpexWizardPage::~TpexWizardPage()
{
    // m_wizard is nulled by the wizard's destructor, so a page destroyed with the wizard does not
    // call back into it.
    if (m_wizard)
        m_wizard->seiteEntfernen(this);
}

void TpexWizardPage::setWizard(TpexWizard *wizard)
{
    if (wizard == m_wizard)
        return;
    // A page moving between wizards leaves the old one first, then enters the new one at the index
    // requested while it was detached; an out-of-range index appends it.
    if (m_wizard)
        m_wizard->seiteEntfernen(this);
    m_wizard = wizard;
    if (wizard)
        wizard->seiteAufnehmen(this, m_gewuenschterIndex);
}

int TpexWizardPage::Index() const
{
    // While detached, the requested index is reported.
    return m_wizard ? m_wizard->PageIndex(this) : m_gewuenschterIndex;
}

void TpexWizardPage::setIndex(int index)
{
    if (!m_wizard) {
        m_gewuenschterIndex = index;
        return;
    }
    const int von = m_wizard->PageIndex(this);
    // An out-of-range or unchanged index is ignored; list and model move together so their
    // positions stay matched.
    if (index < 0 || index >= m_wizard->PageCount() || index == von)
        return;
    m_wizard->m_seiten.move(von, index);
    m_wizard->m_modell.Verschieben(von, index);
    m_wizard->LayoutAktualisieren();
}

void TpexWizardPage::setEnableBack(bool wert)
{
    m_enableBack = wert;
    if (m_wizard)
        m_wizard->seiteGeaendert(this);
}

void TpexWizardPage::setRuntimeVisible(bool wert)
{
    m_runtimeVisible = wert;
    if (!m_wizard)
        return;
    // Whether the page is active is read before the model learns the hidden flag; SeiteVor then
    // looks for the next visible page, and OnChanging may still refuse the move.
    const bool aktiv = m_wizard->ActivePage() == this;
    m_wizard->seiteGeaendert(this);
    if (aktiv && !wert)
        m_wizard->SeiteVor();
}

// ---- TpexWizardBtn ----------------------------------------------------------------------

QString TpexWizardBtn::Caption() const
{
    switch (m_art) {
    case Zurueck:
        return m_wizard.m_modell.ZurueckCaption();
    case Weiter:
        return m_wizard.m_modell.WeiterCaption();
    case Abbrechen:
        break;
    }
    // Cancel, and any unknown kind, takes the cancel caption.
    return m_wizard.m_modell.AbbrechenCaption();
}

void TpexWizardBtn::setCaption(const QString &text)
{
    switch (m_art) {
    case Zurueck:
        m_wizard.m_modell.setZurueckCaption(text);
        break;
    case Weiter:
        m_wizard.m_modell.setWeiterCaption(text);
        break;
    case Abbrechen:
        m_wizard.m_modell.setAbbrechenCaption(text);
        break;
    }
    // Button texts reach the buttons only through LayoutAktualisieren, so every caption change
    // relays.
    m_wizard.LayoutAktualisieren();
}

QString TpexWizardBtnNext::Last_Caption() const
{
    return m_wizard.m_modell.LastCaption();
}

void TpexWizardBtnNext::setLast_Caption(const QString &text)
{
    m_wizard.m_modell.setLastCaption(text);
    m_wizard.LayoutAktualisieren();
}

bool TpexWizardBtnNext::Last_TAction() const
{
    return m_wizard.m_modell.LastTAction();
}

void TpexWizardBtnNext::setLast_TAction(bool wert)
{
    m_wizard.m_modell.setLastTAction(wert);
    m_wizard.LayoutAktualisieren();
}

// ---- TpexWizard -------------------------------------------------------------------------

TpexWizard::TpexWizard(QWidget *parent)
    : QWidget(parent)
    , m_bereich(new QStackedWidget(this))
    , m_knopfZurueck(new QPushButton(this))
    , m_knopfWeiter(new QPushButton(this))
    , m_knopfAbbrechen(new QPushButton(this))
    , m_linie(new QFrame(this))
    , m_status(new QLabel(this))
    , m_btnBack(*this, TpexWizardBtn::Zurueck, m_knopfZurueck)
    , m_btnNext(*this, TpexWizardBtn::Weiter, m_knopfWeiter)
    , m_btnCancel(*this, TpexWizardBtn::Abbrechen, m_knopfAbbrechen)
{
    m_bereich->setObjectName(QStringLiteral("pa_Seiten"));
    m_knopfZurueck->setObjectName(QStringLiteral("bb_Zurueck"));
    m_knopfWeiter->setObjectName(QStringLiteral("bb_Weiter"));
    m_knopfAbbrechen->setObjectName(QStringLiteral("bb_Abbrechen"));
    m_status->setObjectName(QStringLiteral("la_Status"));
    m_linie->setFrameShape(QFrame::HLine);
    m_linie->setFrameShadow(QFrame::Sunken);
    // Makes Weiter the default button when the wizard sits in a dialog.
    m_knopfWeiter->setDefault(true);
    for (QPushButton *k : { m_knopfZurueck, m_knopfWeiter, m_knopfAbbrechen })
        k->setFixedSize(KnopfBreite, KnopfHoehe);
    // Tab order among the buttons: next, cancel, back.
    setTabOrder(m_knopfWeiter, m_knopfAbbrechen);
    setTabOrder(m_knopfAbbrechen, m_knopfZurueck);

    // Returns one slot per button kind; when Befehl is set it receives the action as a callable
    // and decides when, or whether, to run it.
    const auto gedrueckt = [this](int art) {
        return [this, art] {
            if (Befehl)
                Befehl([this, art] { KnopfGedrueckt(art); });
            else
                KnopfGedrueckt(art);
        };
    };
    connect(m_knopfZurueck, &QPushButton::clicked, this, gedrueckt(TpexWizardBtn::Zurueck));
    connect(m_knopfWeiter, &QPushButton::clicked, this, gedrueckt(TpexWizardBtn::Weiter));
    connect(m_knopfAbbrechen, &QPushButton::clicked, this, gedrueckt(TpexWizardBtn::Abbrechen));

    // Starts at the parent's size; later size changes arrive through resizeEvent.
    if (parent) {
        resize(parent->size());
    }
    LayoutAktualisieren();
}

TpexWizard::~TpexWizard()
{
    // Set first, so LayoutAktualisieren and the widget part of seiteEntfernen skip their work
    // while children are being destroyed.
    m_zerstoert = true;
    // The pages are children of the page area and go with it; they must not call back.
    for (TpexWizardPage *seite : std::as_const(m_seiten))
        seite->m_wizard = nullptr;
}

TpexWizardPage *TpexWizard::Page(int index) const
{
    // Out-of-range indexes give nullptr, so ActivePage yields nullptr for any active index the
    // model holds outside the list.
    return index >= 0 && index < PageCount() ? m_seiten.at(index) : nullptr;
}

TpexWizardPage *TpexWizard::ActivePage() const
{
    return Page(m_modell.Aktiv());
}

void TpexWizard::setActivePageIndex(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    SeiteAktivieren(m_seiten.at(index));
}

void TpexWizard::setStatusText(bool wert)
{
    m_statusText = wert;
    LayoutAktualisieren();
}

void TpexWizard::seiteAufnehmen(TpexWizardPage *seite, int index)
{
    // An index of -1 or past the end appends: with 3 pages, 7 becomes 3. The stack order does not
    // matter, as pages are shown through setCurrentWidget.
    if (index < 0 || index > PageCount())
        index = PageCount();
    m_seiten.insert(index, seite);
    m_modell.Einfuegen(index, { seite->m_enableBack, seite->m_runtimeVisible });
    m_bereich->addWidget(seite);
    // The first page that takes part in navigation is shown from the start.
    if (!ActivePage() && seite->m_runtimeVisible)
        SeiteAktivieren(m_seiten.at(m_modell.ErsteSichtbare()));
    else
        LayoutAktualisieren();
}

void TpexWizard::seiteEntfernen(TpexWizardPage *seite)
{
    const int index = PageIndex(seite);
    // An unknown page is ignored; during destruction only the list and the model are updated.
    if (index < 0)
        return;
    m_seiten.removeAt(index);
    m_modell.Entfernen(index);
    if (!m_zerstoert) {
        m_bereich->removeWidget(seite);
        // After removal the stack may show another widget, so it is pointed back at the model's
        // active page.
        if (TpexWizardPage *neu = ActivePage())
            m_bereich->setCurrentWidget(neu);
        LayoutAktualisieren();
    }
}

void TpexWizard::seiteGeaendert(TpexWizardPage *seite)
{
    const int index = PageIndex(seite);
    // Both flags are pushed every time; the model derives the button states from them.
    m_modell.setEnableBack(index, seite->m_enableBack);
    m_modell.setRuntimeVisible(index, seite->m_runtimeVisible);
    LayoutAktualisieren();
}

void TpexWizard::SeiteAktivieren(TpexWizardPage *seite)
{
    const int index = PageIndex(seite);
    // Null, foreign or already active pages are ignored.
    if (!seite || index < 0 || index == m_modell.Aktiv())
        return;
    TpexWizardPage *alt = ActivePage();
    // A focused control on the old page would keep the keyboard on a hidden page.
    if (alt) {
        QWidget *fokus = window()->focusWidget();
        if (fokus && alt->isAncestorOf(fokus))
            alt->setFocus();
    }
    m_modell.setAktiv(index);
    m_bereich->setCurrentWidget(seite);
    if (seite->focusPolicy() != Qt::NoFocus)
        seite->setFocus();
    else
        setFocus();
    LayoutAktualisieren();
    // Focus on the first control is queued when the wizard is embedded in another window, so it
    // runs after the newly current page is shown.
    if (window() != this)
        QMetaObject::invokeMethod(this, &TpexWizard::fokusAufErstes, Qt::QueuedConnection);
}

void TpexWizard::fokusAufErstes()
{
    TpexWizardPage *seite = ActivePage();
    if (!seite)
        return;
    QWidget *erstes = nullptr;
    QWidget *erstesOhneTab = nullptr;
    // Walks the focus chain from the page until it wraps back, skipping widgets outside the page,
    // hidden, disabled or unfocusable; the first Tab-focusable widget wins, else the first
    // click-focusable one.
    for (QWidget *w = seite->nextInFocusChain(); w && w != seite; w = w->nextInFocusChain()) {
        if (!seite->isAncestorOf(w) || !w->isVisibleTo(seite) || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (!erstesOhneTab)
            erstesOhneTab = w;
        if (w->focusPolicy() & Qt::TabFocus) {
            erstes = w;
            break;
        }
    }
    if (QWidget *ziel = erstes ? erstes : erstesOhneTab)
        ziel->setFocus(Qt::TabFocusReason);
}

void TpexWizard::SeiteVor()
{
    const int vorher = m_modell.Aktiv();
    TpexWizardPage *ziel = NaechsteSeite();
    if (!ziel)
        return;
    bool erlauben = true;
    TpexWizardPage *aktiv = ActivePage();
    if (aktiv && aktiv->OnChanging) {
        KnopfSperre sperre({ m_knopfZurueck, m_knopfWeiter, m_knopfAbbrechen });
        // OnChanging can veto the move through erlauben.
        aktiv->OnChanging(aktiv, erlauben);
    }
    if (erlauben) {
        SeiteAktivieren(ziel);
        if (ziel->OnShow) {
            {
                KnopfSperre sperre({ m_knopfZurueck, m_knopfWeiter, m_knopfAbbrechen });
                // Repainting draws the new page before a possibly long OnShow runs.
                ziel->repaint();
                ziel->OnShow();
            }
            // The lock restores the states it saw before OnShow, overwriting any layout done
            // inside it, so the layout is refreshed once the lock is gone.
            LayoutAktualisieren();
        }
    }
    // Emitted only when the active index really changed, not after a veto or a missing target.
    if (m_modell.Aktiv() != vorher)
        emit OnChangePage();
}

void TpexWizard::SeiteZurueck()
{
    const int vorher = m_modell.Aktiv();
    if (TpexWizardPage *ziel = VorigeSeite()) {
        TpexWizardPage *aktiv = ActivePage();
        if (aktiv && aktiv->OnChangeBack) {
            KnopfSperre sperre({ m_knopfZurueck, m_knopfWeiter, m_knopfAbbrechen });
            // OnChangeBack cannot refuse: the previous page is activated afterwards in any case.
            aktiv->OnChangeBack();
        }
        SeiteAktivieren(ziel);
    }
    if (m_modell.Aktiv() != vorher)
        emit OnChangePage();
}

void TpexWizard::Beschaeftigt(bool wert)
{
    m_modell.Beschaeftigt(wert);
    if (!m_seiten.isEmpty())
        m_seiten.last()->m_enableBack = m_modell.SeiteAn(PageCount() - 1).enableBack;
    LayoutAktualisieren();
}

void TpexWizard::KnopfGedrueckt(int art)
{
    switch (art) {
    case TpexWizardBtn::Zurueck:
        SeiteZurueck();
        break;
    case TpexWizardBtn::Weiter:
        if (NaechsteSeite()) {
            SeiteVor();
        } else if (m_modell.LastTAction()) {
            bool erlauben = true;
            TpexWizardPage *aktiv = ActivePage();
            if (aktiv && aktiv->OnChanging) {
                KnopfSperre sperre({ m_knopfZurueck, m_knopfWeiter, m_knopfAbbrechen });
                aktiv->OnChanging(aktiv, erlauben);
            }
            if (erlauben)
                emit OnLastAction();
        }
        break;
    case TpexWizardBtn::Abbrechen:
        // Closes through the window's own close path, which can still refuse.
        window()->close();
        break;
    default:
        break;
    }
}

void TpexWizard::LayoutAktualisieren()
{
    if (m_zerstoert)
        return;
    const int w = width();
    const int h = height();
    // Buttons sit 28 pixels above the bottom and right-aligned: at 600x400, back is at x 310, next
    // at 400, cancel at 505, all at y 372; the line is at 364 and the page stack is 358 high.
    const int oben = h - 28;
    m_knopfZurueck->move(w - 200 - KnopfBreite, oben);
    m_knopfWeiter->move(w - 110 - KnopfBreite, oben);
    m_knopfAbbrechen->move(w - 5 - KnopfBreite, oben);

    const TpexWizardModell::Knoepfe k = m_modell.Zustand();
    m_knopfAbbrechen->setText(k.abbrechenText);
    m_knopfZurueck->setText(k.zurueckText);
    m_knopfZurueck->setEnabled(k.zurueckAktiv);
    m_knopfWeiter->setText(k.weiterText);
    m_knopfWeiter->setEnabled(k.weiterAktiv);

    m_status->setText(k.status);
    m_status->setVisible(m_statusText);
    m_status->adjustSize();
    m_status->move(20, oben + 5);
    // std::max keeps the line and stack sizes non-negative for a very small wizard.
    m_linie->setGeometry(3, oben - 8, std::max(0, w - 6), 3);
    m_bereich->setGeometry(0, 0, w, std::max(0, h - Leiste));
}

void TpexWizard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutAktualisieren();
}
