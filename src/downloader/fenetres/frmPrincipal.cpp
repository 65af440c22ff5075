/*
 * Builds the three tabs and links them to the download core: start-up fills the settings, a search
 * fills the list of entries, and the chosen entries are handed to the run, whose signals then
 * drive this window, the report and the pause window. Form_Load must come first and succeed before
 * the window is shown. Two states bar new work and closing: m_rechercheEnCours during a search and
 * the run's own EnCours(). m_majSources marks changes made to the list by the program, so that
 * they don't start the delayed count of the selection. In automatic mode the same click handlers
 * are called in turn, without the user.
 */
#include "downloader/fenetres/frmPrincipal.h"
#include "platform/widgets/TexteSimple.h"

#include "downloader/core/ListeFichiers.h"
#include "downloader/fenetres/frmPause.h"
#include "downloader/fenetres/frmRapport.h"
#include "platform/Dialogues.h"
#include "platform/TransfertHttp.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "platform/widgets/Jauge.h"
#include "shared/FonctionsFichier.h"
#include "shared/LanceFichier.h"
#include "shared/TableOptions.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace cueillon {

namespace {
QLabel *titre(const QString &texte, QWidget *parent)
{
    auto *l = new Etiquette(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The site as the label names it: its address without the scheme.
QString texteSite(const QString &adresse)
{
    QString texte = adresse;
    // With the separator at index 4, the first 7 characters go, scheme and "://" together; an
    // address without a separator is shown unchanged.
    const qsizetype schema = texte.indexOf(QStringLiteral("://"));
    if (schema >= 0)
        texte.remove(0, schema + 3);
    return texte;
}
}  // namespace

// The order of the members in the class matters here: m_inet is built before m_run, which is given
// it, and the report and pause windows, which keep a reference to the run, are destroyed before
// it.
frmPrincipal::frmPrincipal(QWidget *parent)
    : QWidget(parent), m_inet(std::make_unique<TransfertHttp>()),
      m_run(std::make_unique<TelechargementSelection>(*m_inet)), m_jauge(nullptr)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Cueillon"));
    Onglets = new QTabWidget(this);
    Onglets->setObjectName(QStringLiteral("Onglets"));

    // Tab 0: connection settings.
    auto *parametres = new QWidget;
    TypeConnexion[0] = new QRadioButton(
        QStringLiteral("Connexion en utilisant les paramètres définis du système (ceux d'Internet Explorer)"), parametres);
    TypeConnexion[1] = new QRadioButton(QStringLiteral("Connexion en utilisant des paramètres particuliers"), parametres);
    TypeConnexion[0]->setChecked(true);
    frameConnexionProxy = new QGroupBox(parametres);
    frameConnexionProxy->setObjectName(QStringLiteral("frameConnexionProxy"));
    AdresseProxy = new QLineEdit(frameConnexionProxy);
    HTTPProxy = new QLineEdit(QStringLiteral("80"), frameConnexionProxy);
    FTPProxy = new QLineEdit(QStringLiteral("21"), frameConnexionProxy);
    auto *grille = new QGridLayout(frameConnexionProxy);
    grille->addWidget(new Etiquette(QStringLiteral("Adresse du proxy :"), frameConnexionProxy), 0, 0);
    grille->addWidget(AdresseProxy, 0, 1, 1, 2);
    grille->addWidget(new Etiquette(QStringLiteral("Port HTTP :"), frameConnexionProxy), 1, 0);
    grille->addWidget(HTTPProxy, 1, 1);
    grille->addWidget(new Etiquette(QStringLiteral("(par défaut 80)"), frameConnexionProxy), 1, 2);
    grille->addWidget(new Etiquette(QStringLiteral("Port FTP :"), frameConnexionProxy), 2, 0);
    grille->addWidget(FTPProxy, 2, 1);
    grille->addWidget(new Etiquette(QStringLiteral("(par défaut 21)"), frameConnexionProxy), 2, 2);
    auto *dispoParametres = new QVBoxLayout(parametres);
    dispoParametres->addWidget(titre(QStringLiteral(" Paramètres de la connexion Internet"), parametres));
    dispoParametres->addWidget(TypeConnexion[0]);
    dispoParametres->addWidget(TypeConnexion[1]);
    dispoParametres->addWidget(frameConnexionProxy);
    dispoParametres->addStretch(1);
    // The first radio button was checked before its signal was connected, so TypeConnexion_Click
    // has not run and the frame must be hidden by hand.
    frameConnexionProxy->hide();

    // Tab 1: the search.
    auto *recherche = new QWidget;
    LabelTitre = new Etiquette(recherche);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre->setWordWrap(true);
    LabelTitre->setAlignment(Qt::AlignCenter);
    cmdRecherche = new QPushButton(QStringLiteral("Lancer la recherche"), recherche);
    cmdRecherche->setObjectName(QStringLiteral("cmdRecherche"));
    Jauge = new Etiquette(recherche);
    Jauge->setObjectName(QStringLiteral("Jauge"));
    Jauge->setMinimumHeight(20);
    MasqueJauge(Jauge);
    // The gauge needs its label, which did not exist in the initializer list; until here m_jauge
    // was built on a null pointer.
    m_jauge = JaugeFenetre(Jauge);
    TimerDemarrage = new QTimer(this);
    TimerDemarrage->setInterval(200);
    TimerDemarrage->setSingleShot(true);
    LabelSite = new Etiquette(recherche);
    LabelSite->setObjectName(QStringLiteral("LabelSite"));
    LabelSite->setCursor(Qt::PointingHandCursor);
    LabelSite->setAlignment(Qt::AlignRight);
    // QLabel has no click signal, so this window watches the label's mouse events in eventFilter.
    LabelSite->installEventFilter(this);
    auto *dispoRecherche = new QVBoxLayout(recherche);
    dispoRecherche->addWidget(titre(QStringLiteral("Téléchargement de fichiers"), recherche));
    dispoRecherche->addWidget(LabelTitre, 1);
    dispoRecherche->addWidget(cmdRecherche);
    dispoRecherche->addWidget(Jauge);
    dispoRecherche->addWidget(LabelSite);

    // Tab 2: the selection.
    auto *telechargement = new QWidget;
    ListeSources = new QListWidget(telechargement);
    ListeSources->setObjectName(QStringLiteral("ListeSources"));
    // Each click switches one entry on or off without touching the others.
    ListeSources->setSelectionMode(QAbstractItemView::MultiSelection);
    SelectionneTout = new QPushButton(QStringLiteral("Sélectionner tout"), telechargement);
    SelectionneTout->setObjectName(QStringLiteral("SelectionneTout"));
    cmdTelechargeSelection = new QPushButton(QStringLiteral("Télécharger la sélection"), telechargement);
    cmdTelechargeSelection->setObjectName(QStringLiteral("cmdTelechargeSelection"));
    LabelSelection = new Etiquette(QStringLiteral("Aucune sélection"), telechargement);
    LabelSelection->setObjectName(QStringLiteral("LabelSelection"));
    TimerCalcul = new QTimer(this);
    TimerCalcul->setInterval(100);
    TimerCalcul->setSingleShot(true);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(SelectionneTout);
    boutons->addStretch(1);
    boutons->addWidget(cmdTelechargeSelection);
    auto *dispoTelechargement = new QVBoxLayout(telechargement);
    dispoTelechargement->addWidget(titre(QStringLiteral("Fichiers trouvés sur le serveur"), telechargement));
    dispoTelechargement->addWidget(ListeSources, 1);
    dispoTelechargement->addWidget(LabelSelection);
    dispoTelechargement->addLayout(boutons);

    Onglets->addTab(parametres, QStringLiteral("Paramètres"));
    Onglets->addTab(recherche, QStringLiteral("Rechercher"));
    Onglets->addTab(telechargement, QStringLiteral("Téléchargement"));
    auto *disposition = new QVBoxLayout(this);
    disposition->addWidget(Onglets);
    resize(520, 360);
    GardeDansEcranAChaqueAffichage(this);

    // The report and pause windows stand alone, so that disabling this window during a run leaves
    // their stop buttons working.
    m_rapport = std::make_unique<frmRapport>(*m_run);
    m_pause = std::make_unique<frmPause>(*m_run);

    // A change of choice makes both buttons emit toggled, one unchecked and one checked; acting on
    // the checked one alone gives one call with the new index.
    for (int i = 0; i < 2; ++i)
        connect(TypeConnexion[i], &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche)
                TypeConnexion_Click(i);
        });
    connect(Onglets, &QTabWidget::currentChanged, this, &frmPrincipal::Onglets_Click);
    connect(TimerDemarrage, &QTimer::timeout, this, &frmPrincipal::TimerDemarrage_Timer);
    connect(cmdRecherche, &QPushButton::clicked, this, &frmPrincipal::cmdRecherche_Click);
    connect(cmdTelechargeSelection, &QPushButton::clicked, this, &frmPrincipal::cmdTelechargeSelection_Click);
    connect(SelectionneTout, &QPushButton::clicked, this, &frmPrincipal::SelectionneTout_Click);
    connect(ListeSources, &QListWidget::itemSelectionChanged, this, [this]() {
        if (!m_majSources)
            ListeSources_Click();
    });
    connect(TimerCalcul, &QTimer::timeout, this, &frmPrincipal::TimerCalcul_Timer);

    connect(m_run.get(), &TelechargementSelection::debut, this, [this]() {
        // Placed before it shows, and again once shown, when its frame is known.
        placeRapport();
        m_rapport->show();
        placeRapport();
        m_rapport->raise();
    });
    // The index must be a row of ListeSources as it stands now, so the run and the list have to
    // lose their entries in step. takeItem gives up ownership of the item, hence the delete, and
    // the flag keeps the loss of a selected row from counting as a user's click.
    connect(m_run.get(), &TelechargementSelection::entreeRetiree, this, [this](int index) {
        m_majSources = true;
        delete ListeSources->takeItem(index);
        m_majSources = false;
    });
    connect(m_run.get(), &TelechargementSelection::pauseDebut, this, &frmPrincipal::debutPause);
    connect(m_run.get(), &TelechargementSelection::pauseFin, this, &frmPrincipal::finPause);
    connect(m_run.get(), &TelechargementSelection::termine, this, &frmPrincipal::finTelechargement);
}

// Defined here because the header only declares the classes held by the unique_ptr members, and
// destroying them needs their full definitions.
frmPrincipal::~frmPrincipal() = default;

// Steps that can refuse the start come before the ones that prepare the tabs. The caller must not
// show the window when this returns false.
bool frmPrincipal::Form_Load(const QString &fichierParametres, const QString &dossierLogiciel)
{
    m_cheminApplication = AvecSeparateurFinal(dossierLogiciel) + QStringLiteral("Cueillon/");
    m_listeTrouvee = false;
    m_fichierParametres = fichierParametres;

    ConnexionCueillon connexion;
    if (PrepareDemarrageCueillon(m_fichierParametres, m_cheminApplication, dossierLogiciel, connexion) !=
        IssueDemarrageCueillon::Pret)
        return false;
    TypeConnexion[connexion.parametresParticuliers ? 1 : 0]->setChecked(true);
    // Called directly because checking a button that is already checked emits no signal: with
    // index 0 the frame would otherwise depend on its earlier state.
    TypeConnexion_Click(connexion.parametresParticuliers ? 1 : 0);
    AdresseProxy->setText(connexion.adresseProxy);
    HTTPProxy->setText(connexion.portHttp);
    FTPProxy->setText(connexion.portFtp);

    // One copy at a time: a second one ends without showing its window.
    m_verrou = std::make_unique<QLockFile>(CheminVerrouCueillon(m_cheminApplication));
    // A timeout of 0 gives up at once instead of waiting for the other copy. The window is not
    // visible yet, so EnregistreParams saves nothing here and just hides the report. On success
    // m_verrou keeps the lock for as long as this window exists.
    if (!m_verrou->tryLock(0)) {
        m_verrou.reset();
        EnregistreParams();
        return false;
    }

    // The program has no site of its own: the label names the server the list comes from, if any.
    m_site = AdresseSiteServeur();
    LabelSite->setText(texteSite(m_site));
    LabelSite->setVisible(!m_site.isEmpty());

    QString texteTitre = TitreTelechargement();
    texteTitre.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    LabelTitre->setText(texteTitre);
    Onglets->setCurrentIndex(1);
    ongletTelechargementDisponible(false);
    // An unattended run presses "Lancer la recherche" by itself.
    if (OptionActive(QStringLiteral("LANCER_TELECHARGEMENT_DEMARRAGE")) || m_automatique)
        TimerDemarrage->start();
    return true;
}

ConnexionCueillon frmPrincipal::Connexion() const
{
    // Reads the controls as they stand, with the ports as text and no check. The proxy fields are
    // filled in even when the system settings are chosen, so what was typed there is saved too.
    ConnexionCueillon c;
    c.parametresParticuliers = TypeConnexion[1]->isChecked();
    c.adresseProxy = AdresseProxy->text();
    c.portHttp = HTTPProxy->text();
    c.portFtp = FTPProxy->text();
    return c;
}

void frmPrincipal::EnregistreParams()
{
    // closeEvent calls this before accepting the event, while the window still counts as visible;
    // calling it after hiding the window would skip the saving.
    if (isVisible())
        EnregistreParamsCueillon(m_cheminApplication, Connexion());
    m_rapport->hide();
}

void frmPrincipal::closeEvent(QCloseEvent *event)
{
    // A search or a run is waiting on the network inside this window's handlers: it must end first.
    if (m_rechercheEnCours || m_run->EnCours()) {
        event->ignore();
        return;
    }
    EnregistreParams();
    m_pause->hide();
    event->accept();
    // A window can receive more than one close event; the flag lets programmeTermine go out once.
    if (!m_termine) {
        m_termine = true;
        emit programmeTermine();
    }
}

bool frmPrincipal::eventFilter(QObject *objet, QEvent *event)
{
    // The type is tested before the cast, since only a mouse event may be read as QMouseEvent.
    // Returning true ends the handling of that release; other events go on to the base class.
    if (objet == LabelSite && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        OuvreSiteInternet(m_site);
        return true;
    }
    return QWidget::eventFilter(objet, event);
}

void frmPrincipal::placeRapport()
{
    // Beside this window, to its right; on its left when the screen has no room there; in any case
    // whole on the screen, so that its gauge and its stop button can be seen and used.
    const QRect cadre = frameGeometry();
    const int ecart = TwipsVersPixels(120);
    const int largeur = m_rapport->frameGeometry().width();
    const QRect zone = ZoneEcran(this);
    int x = cadre.x() + cadre.width() + ecart;
    // QRect::right() is left + width - 1, hence the + 1. On a zone from 0 to 1919, with a gap of
    // 8, this window at x = 1000 and 520 wide puts the report at 1528; at 420 wide it would end at
    // 1948, past 1920, so it goes left to 1000 - 8 - 420 = 572. If the left lacks room as well, x
    // stays on the right and GardeDansEcran makes the correction.
    if (!zone.isEmpty() && x + largeur > zone.right() + 1 && cadre.x() - ecart - largeur >= zone.left())
        x = cadre.x() - ecart - largeur;
    m_rapport->move(x, cadre.y());
    GardeDansEcran(m_rapport.get());
}

void frmPrincipal::TypeConnexion_Click(int index)
{
    frameConnexionProxy->setVisible(index == 1);
}

void frmPrincipal::Onglets_Click(int onglet)
{
    // Going back to tab 1 calls this slot again with 1, which does nothing, so there is no loop.
    if (onglet == 2 && !m_listeTrouvee) {
        MsgBox(QStringLiteral("Il faut que vous recherchiez des sources auparavant"), IconeMessage::Exclamation);
        Onglets->setCurrentIndex(1);
    }
}

void frmPrincipal::TimerDemarrage_Timer()
{
    TimerDemarrage->stop();
    cmdRecherche_Click();
}

void frmPrincipal::AfficheSablier()
{
    setCursor(Qt::WaitCursor);
}

void frmPrincipal::MasqueSablier()
{
    unsetCursor();
}

void frmPrincipal::ongletTelechargementDisponible(bool disponible)
{
    Onglets->setTabEnabled(2, disponible);
}

void frmPrincipal::cmdRecherche_Click()
{
    // Events can still arrive while the search waits on the network, so a second call has to be
    // turned away here; disabling the button would not stop one made by the timer.
    if (m_rechercheEnCours || m_run->EnCours())
        return;
    m_rechercheEnCours = true;
    cmdRecherche->setEnabled(false);
    AfficheSablier();
    const ResultatRecherche r = RechercheListe(*m_inet, &m_jauge, Connexion(), m_listeTrouvee);
    // When no list was received, the ignored keys of the previous list are kept for the next run.
    if (r.recue)
        m_parametresIgnores = r.traitement.parametresIgnores;
    bool entrees = false;
    // Without affichage the entries already shown stay. With affichage but no entreesAffichees the
    // list is emptied and the current tab is left alone.
    if (r.traitement.affichage) {
        m_majSources = true;
        ListeSources->clear();
        if (r.traitement.entreesAffichees) {
            ListeSources->addItems(r.traitement.entrees);
            SelectionneTout->setVisible(r.traitement.selectionneToutVisible);
            ongletTelechargementDisponible(true);
            // This change of tab runs Onglets_Click(2), which sends the user back to tab 1 unless
            // m_listeTrouvee is true by now.
            Onglets->setCurrentIndex(2);
            entrees = ListeSources->count() > 0;
        }
        m_majSources = false;
        LabelSelection->setText(QStringLiteral("Aucune sélection"));
    }
    MasqueSablier();
    cmdRecherche->setEnabled(true);
    m_rechercheEnCours = false;

    if (m_automatique) {
        // Put off to the event loop so that this handler has returned and m_rechercheEnCours is
        // false before the download starts. If no run is under way afterwards, because there were
        // no entries or Demarre refused, the window closes here; otherwise finTelechargement
        // closes it.
        QTimer::singleShot(0, this, [this, entrees]() {
            if (entrees) {
                SelectionneTout_Click();
                cmdTelechargeSelection_Click();
            }
            if (!m_run->EnCours())
                close();
        });
    }
}

QList<bool> frmPrincipal::SelectionSources() const
{
    // One value per row, not a list of chosen rows: three entries with the second selected give
    // false, true, false.
    QList<bool> selection;
    for (int i = 0; i < ListeSources->count(); ++i)
        selection.append(ListeSources->item(i)->isSelected());
    return selection;
}

int frmPrincipal::InfoSelection()
{
    // The leading :: calls the global function; without it the name would mean this method.
    const ResumeSelection r = ::InfoSelection(SelectionSources());
    if (!r.listeDisponible) {
        // The list can no longer be read as available: tab 1 is made current first, so that the
        // tab being disabled is not the one on display.
        Onglets->setCurrentIndex(1);
        ongletTelechargementDisponible(false);
        return 0;
    }
    LabelSelection->setText(r.texte);
    return r.nbSelection;
}

void frmPrincipal::ListeSources_Click()
{
    // The summary reads the whole list file: once per burst of clicks.
    TimerCalcul->stop();
    // Each click starts the 100 ms again: clicks at 0, 60 and 120 ms give a single count at about
    // 220 ms.
    TimerCalcul->start();
}

void frmPrincipal::TimerCalcul_Timer()
{
    TimerCalcul->stop();
    InfoSelection();
}

void frmPrincipal::SelectionneTout_Click()
{
    // selectAll would start the delayed count through the selection signal; the flag holds it
    // back, and the direct call brings the label up to date at once.
    m_majSources = true;
    ListeSources->selectAll();
    m_majSources = false;
    InfoSelection();
}

void frmPrincipal::cmdTelechargeSelection_Click()
{
    if (m_rechercheEnCours || m_run->EnCours())
        return;
    // A count still pending from the last click would otherwise fire after the run has begun.
    TimerCalcul->stop();
    QStringList textes;
    for (int i = 0; i < ListeSources->count(); ++i)
        textes.append(ListeSources->item(i)->text());
    // The texts and the selection are both taken in row order and have the same length, so
    // position i means the same entry in each. On a refusal the selection is kept for another try,
    // unless the local list file is gone: then a new search is needed.
    if (!m_run->Demarre(textes, SelectionSources(), Connexion(), m_parametresIgnores)) {
        if (!FichierExiste(CheminListeLocale())) {
            Onglets->setCurrentIndex(1);
            ongletTelechargementDisponible(false);
        }
        return;
    }
    AfficheSablier();
    // Keeps the user from changing the list or the settings during the run; finTelechargement
    // enables the window again.
    setEnabled(false);
}

void frmPrincipal::debutPause()
{
    // Hiding the windows does not touch the run, which goes on counting the pause; finPause brings
    // both back.
    hide();
    m_rapport->hide();
    m_pause->show();
    m_pause->raise();
}

void frmPrincipal::finPause()
{
    m_pause->hide();
    show();
    m_rapport->show();
}

void frmPrincipal::finTelechargement(int nbTelecharges)
{
    MasqueSablier();
    // The label says no entry is selected: the entries left are shown so, and a new run asks for a choice.
    TimerCalcul->stop();
    // Clearing the selection without the flag would restart the timer just stopped, and its count
    // would later replace the text set below.
    m_majSources = true;
    ListeSources->clearSelection();
    m_majSources = false;
    LabelSelection->setText(QStringLiteral("Aucune sélection"));
    setEnabled(true);
    // FinApresTelechargement stands first in the test, so it is called in automatic mode too.
    // closeEvent refuses to close while EnCours() is true, so the run must have left that state
    // before it emits termine.
    if (FinApresTelechargement(nbTelecharges, m_run->DernierFichier()) || m_automatique)
        close();
}

}  // namespace cueillon
