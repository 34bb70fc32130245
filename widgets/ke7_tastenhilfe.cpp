/*
 * Builds the F1 key help from the actions of the focused window. Tastenliste walks from the focus
 * widget up to its window. It takes the nearest part named through TastenhilfeBereich's dynamic
 * property as the heading, and gathers shortcut-bearing actions through sammeln, which skips
 * repeats. TastenhilfeZeigen fills that list into one shared dialog, which it reuses or rebuilds
 * under the current window.
 */
#include "widgets/ke7_tastenhilfe.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace {

const char *const kBereich = "kelTastenhilfeBereich";

QString ohneKuerzel(QString text)
{
    // "&&" is a literal ampersand; a single '&' only marks the mnemonic.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    // The placeholder set just above carries each literal ampersand through this removal, so
    // "Laden && &Speichern" becomes "Laden & Speichern".
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

void sammeln(const QList<QAction *> &aktionen, QSet<const QAction *> &gesehen, QList<TkelTaste> &liste)
{
    for (const QAction *a : aktionen) {
        // An action reachable both from a widget and from the window's children is listed only
        // once, at its first place.
        if (!a || gesehen.contains(a) || a->isSeparator() || !a->isVisible())
            continue;
        gesehen.insert(a);
        QStringList tasten;
        for (const QKeySequence &k : a->shortcuts())
            tasten.append(k.toString(QKeySequence::NativeText));
        // Shortcuts that render as empty text are dropped. An action left with none is not listed,
        // and several shortcuts are joined as "a, b".
        tasten.removeAll(QString());
        if (tasten.isEmpty())
            continue;
        liste.append({ tasten.join(QStringLiteral(", ")), ohneKuerzel(a->text()) });
    }
}

} // namespace

void TastenhilfeBereich(QWidget *bereich, const QString &titel)
{
    // An empty title stores an invalid variant, which reads back as empty and so names nothing.
    if (bereich)
        bereich->setProperty(kBereich, titel.isEmpty() ? QVariant() : QVariant(titel));
}

QList<TkelTaste> Tastenliste(const QWidget *fokus, QString *titel)
{
    QList<TkelTaste> liste;
    if (!fokus)
        return liste;
    const QWidget *fenster = fokus->window();
    if (titel) {
        *titel = fenster->windowTitle();
        // The window itself is checked last, so a name set on it counts only when no inner widget
        // has one.
        for (const QWidget *w = fokus; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            const QString bereich = w->property(kBereich).toString();
            if (!bereich.isEmpty()) {
                *titel = bereich;
                break;
            }
        }
    }
    QSet<const QAction *> gesehen;
    // The focus widget's own actions first (its window's shortcuts reach it anyway), then
    // every action the window owns, in creation order.
    for (const QWidget *w = fokus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        sammeln(w->actions(), gesehen, liste);
    sammeln(fenster->findChildren<QAction *>(), gesehen, liste);
    return liste;
}

void TastenhilfeZeigen(QWidget *fokus)
{
    if (!fokus)
        return;
    QWidget *fenster = fokus->window();
    // One help dialog serves the whole program. With WA_DeleteOnClose, closing deletes it, and the
    // QPointer then turns null.
    static QPointer<QDialog> hilfe;
    QString titel;
    const QList<TkelTaste> liste = Tastenliste(fokus, &titel);
    if (hilfe == fokus->window())
        return; // F1 in the help itself
    // Owned by the window it describes, so it stays usable above a modal one.
    if (hilfe && hilfe->parentWidget() != fenster)
        delete hilfe;
    // Builds the dialog when none exists, either because a close deleted it or because one under
    // another window was dropped.
    if (!hilfe) {
        hilfe = new QDialog(fenster);
        hilfe->setObjectName(QStringLiteral("Tastenhilfe"));
        hilfe->setAttribute(Qt::WA_DeleteOnClose);
        auto *spalte = new QVBoxLayout(hilfe);
        auto *tabelle = new QTreeWidget(hilfe);
        tabelle->setObjectName(QStringLiteral("tv_Tasten"));
        tabelle->setRootIsDecorated(false);
        tabelle->setHeaderLabels({ QStringLiteral("Taste"), QStringLiteral("Befehl") });
        tabelle->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        spalte->addWidget(tabelle);
        auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, hilfe);
        knoepfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
        QObject::connect(knoepfe, &QDialogButtonBox::rejected, hilfe, &QDialog::reject);
        spalte->addWidget(knoepfe);
        hilfe->resize(420, 460);
    }
    // Without a heading, a fixed program name stands in the title.
    hilfe->setWindowTitle(QStringLiteral("Tasten: ") + (titel.isEmpty() ? QStringLiteral("kelAlbum") : titel));
    auto *tabelle = hilfe->findChild<QTreeWidget *>(QStringLiteral("tv_Tasten"));
    tabelle->clear();
    for (const TkelTaste &t : liste)
        tabelle->addTopLevelItem(new QTreeWidgetItem(QStringList { t.taste, t.befehl }));
    hilfe->show();
    hilfe->raise();
    hilfe->activateWindow();
}
