#include "app/Demarrage.h"
#include "platform/widgets/TexteSimple.h"
#include "app/DossierProgramme.h"
#include "app/FenetresRecettes.h"
#include "app/FinMijotin.h"
#include "app/Traitement.h"
#include "app/frmOptions.h"
#include "app/frmPrincipal.h"
#include "app/frmTraitementEnCours.h"
#include "ingredients/BaseIngredients.h"
#include "platform/Codec1252.h"
#include "platform/CheminsFichiers.h"
#include "platform/Dialogues.h"
#include "platform/Twips.h"
#include "platform/widgets/Fenetre.h"
#include "platform/widgets/ListeImages.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Parametres.h"
#include "recipes/Rapport.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/TableOptions.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPointer<frmDemarrage> g_demarrage;

void legende(const QString &texte)
{
    if (g_demarrage)
        g_demarrage->Legende(texte);
}

void rapport(const char *texte, bool recommence = false)
{
    EcritRapport(QString::fromUtf8(texte), recommence);
}

// A folder the program cannot write into ends the start-up before any data file is touched.
[[noreturn]] void dossierNonModifiable(const QString &dossier)
{
    MsgBox(QStringLiteral("Le dossier du logiciel ") + QDir::toNativeSeparators(dossier)
               + QStringLiteral(" ne peut pas être modifié (droits d'accès insuffisants ou disque plein). "
                                "Mijotin va s'arrêter."),
           IconeMessage::Critique);
    TermineProgramme(1);
}

// A lock file left by a copy of the program that ended without removing it, which this copy cannot
// remove either: no copy holds the folder, the user is told what keeps the program from starting.
[[noreturn]] void verrouLaisse(const QString &dossier)
{
    MsgBox(QStringLiteral("Mijotin ne peut pas démarrer : le fichier ")
               + QDir::toNativeSeparators(QDir(dossier).filePath(QLatin1String(NomFichierVerrou)))
               + QStringLiteral(", laissé par un arrêt brutal du logiciel, ne peut pas être supprimé (dossier protégé "
                                "en écriture ou disque plein). Aucune autre copie de Mijotin n'utilise ce dossier. "
                                "Libérez de la place ou rendez le dossier modifiable, puis relancez le logiciel."),
           IconeMessage::Critique);
    TermineProgramme(1);
}

// True when a small file can be written and removed in the folder.
bool dossierModifiable(const QString &dossier)
{
    QFile essai(QDir(dossier).filePath(QStringLiteral(".essai-ecriture.tmp")));
    if (!essai.open(QIODevice::WriteOnly))
        return false;
    const bool ecrit = essai.write("Mijotin\r\n", 9) == 9 && essai.flush();
    essai.close();
    return essai.remove() && ecrit;
}

bool fichierModifiable(const QString &chemin)
{
    const QFileInfo info(chemin);
    return !info.exists() || info.isWritable();
}

// Ends the program after "Icône <path> inexistante !" when the picture file is missing or unreadable.
QIcon chargeIcone(const QString &fichier)
{
    const QString chemin = DossierLogiciel + QStringLiteral("Icones/") + fichier;
    QPixmap image;
    if (fichier.isEmpty() || !FichierExiste(chemin) || !image.load(chemin)) {
        MsgBox(QStringLiteral("Icône ") + chemin + QStringLiteral(" inexistante !"), IconeMessage::Critique);
        TermineProgramme(1);
    }
    return QIcon(image);
}

void ligneIgnoree(int numero, const QString &chemin)
{
    MsgBox(QStringLiteral("La ligne ") + QString::number(numero) + QStringLiteral(" du fichier ") + chemin
               + QStringLiteral(" est incorrecte : elle est ignorée."),
           IconeMessage::Exclamation);
}

// Places a child window relative to the main window (twips), when it exists.
void placeFenetre(const QString &nom, double fractionGauche)
{
    QWidget *cadre = CadreFenetre(Fenetres().fenetre(nom));
    frmPrincipal *p = frmPrincipal::existante();
    if (!cadre || !p)
        return;
    // The main window's size is its frame's, as its saved place counts it.
    const int largeurP = PixelsVersTwips(p->frameGeometry().width());
    const int hauteurP = PixelsVersTwips(p->frameGeometry().height());
    const int gauche = int((largeurP - PixelsVersTwips(cadre->width())) * fractionGauche);
    const int haut = (hauteurP - PixelsVersTwips(cadre->height())) / 2;
    cadre->move(TwipsVersPixels(gauche), TwipsVersPixels(haut));
}
}

ListeImages &ImageListePrincipale()
{
    static ListeImages liste;
    ListeImages *l = Fenetres().listeImagesPrincipale();
    return l ? *l : liste;
}

ListeImages &ImagePlats()
{
    static ListeImages liste;
    ListeImages *l = Fenetres().listeImagesPlats();
    return l ? *l : liste;
}

QString PhraseAccesAdministrateur()
{
    return QStringLiteral("Mijotin : fonctions réservées");
}

InstanceUnique &VerrouDossier()
{
    static InstanceUnique verrou;
    return verrou;
}

void MasqueFenetresMijotin()
{
    if (frmTraitementEnCours *t = frmTraitementEnCours::existante())
        t->hide();
    if (frmPrincipal *p = frmPrincipal::existante())
        p->hide();
    if (g_demarrage)
        g_demarrage->hide();
    VerrouDossier().libere();
}

void AjouteIconesListePlats()
{
    TableTypesPlats = TableDesTypesPlats{};
    QStringList lignes;
    LitLignesFichier(CheminsFichiers.CheminListeIconesPlats, lignes);
    int numeroLigne = 0;
    for (const QString &ligne : lignes) {
        if (TableTypesPlats.Nb >= 15)
            break;
        ++numeroLigne;
        if (ligne.trimmed().isEmpty())
            continue;
        const QString nom = ExtraitChamp(ligne, 1, QStringLiteral("="));
        const QString reste = ExtraitChamp(ligne, 2, QStringLiteral("="));
        // A line without its name, its "=" or its two icons cannot make a dish type: it is left out
        // rather than leaving an empty row or an empty menu item.
        if (nom.trimmed().isEmpty() || !ligne.contains(QLatin1Char('=')) || NbChamps(reste, QStringLiteral("#")) < 3) {
            ligneIgnoree(numeroLigne, CheminsFichiers.CheminListeIconesPlats);
            continue;
        }
        // The row is always the count of dish types read: a row number in the line that differs, or lies
        // outside the table, would leave rows empty or write past the table.
        const int ligneTable = TableTypesPlats.Nb + 1;
        const QString cle = QStringLiteral("T-") + NombreEnTexte(ligneTable);
        const QIcon icone1 = chargeIcone(ExtraitChamp(reste, 1, QStringLiteral("#")));
        const QIcon icone2 = chargeIcone(ExtraitChamp(reste, 3, QStringLiteral("#")));
        TableTypesPlats.Nb = ligneTable;
        TableTypesPlats.Lignes[ligneTable].Nom = nom;
        TableTypesPlats.Lignes[ligneTable].Cle = cle;
        ImagePlats().Add(cle, icone1);
        ImageListePrincipale().Add(cle, icone2);
    }
}

void AjouteIconesListeParams()
{
    QStringList lignes;
    LitLignesFichier(CheminsFichiers.CheminListeIconesParams, lignes);
    for (const QString &ligne : lignes) {
        if (ligne.trimmed().isEmpty())
            continue;
        const QString cle = ExtraitChamp(ligne, 1, QStringLiteral("="));
        const QString fichier = ExtraitChamp(ligne, 2, QStringLiteral("="));
        ImageListePrincipale().Add(cle, chargeIcone(fichier));
    }
}

IssueDemarrage SequenceDemarrage(const ParametresDemarrage &p)
{
    // Backup copies of an earlier run in this process end before the paths change.
    AttendSauvegardeSecurite();
    // 2. One copy per program folder. The lock lives in the folder, so it is taken first.
    switch (VerrouDossier().prend(p.dossier)) {
    case InstanceUnique::Etat::AutreInstance:
        return IssueDemarrage::AutreInstance;
    case InstanceUnique::Etat::VerrouLaisse:
        verrouLaisse(p.dossier);
    case InstanceUnique::Etat::Impossible:
        dossierNonModifiable(p.dossier);
    case InstanceUnique::Etat::Obtenue:
        break;
    }
    // A missing or empty program folder is first filled from the shipped default folder.
    if (DossierAInitialiser(p.dossier)) {
        QString erreur;
        if (p.dossierDefaut.isEmpty()) {
            MsgBox(QStringLiteral("Le dossier par défaut de Mijotin est introuvable : le dossier ")
                       + QDir::toNativeSeparators(p.dossier) + QStringLiteral(" ne peut pas être rempli."),
                   IconeMessage::Critique);
            TermineProgramme(1);
        }
        if (!CopieDossierParDefaut(p.dossierDefaut, p.dossier, &erreur))
            dossierNonModifiable(p.dossier);
    }

    // 3, 4. Program folder and run state.
    RemplitCheminsFichiers(p.dossier);
    RedimensionnementEnCours = false;
    Fenetres().reinitialiseEtat();
    RecetteSauveeAvant = false;
    NbRecettesIndexeesEnFond = 0;
    IndexationAleatoireEnCours = false;
    InitialiseFichiersOuverts();

    // 5. Work folders; the folder must take writes before any data file is touched.
    for (const char *d : {"Tmp", "Photos", "Recettes"})
        CreeRepertoire(DossierLogiciel + QString::fromLatin1(d));
    if (!dossierModifiable(DossierLogiciel) || !dossierModifiable(DossierLogiciel + QStringLiteral("Tmp"))
        || !dossierModifiable(DossierLogiciel + QStringLiteral("Recettes")))
        dossierNonModifiable(p.dossier);
    RedimensionnementEnCours = false;

    // 7, 8. Paths, then the sixteen essential files in their order.
    RemplitCheminsFichiers(p.dossier);
    const QString essentiels[] = {
        CheminsFichiers.CheminQteTermeFractions, CheminsFichiers.CheminQteStructurePhrase,
        CheminsFichiers.CheminQteFusionQte,      CheminsFichiers.CheminIngredIndex,
        CheminsFichiers.CheminListeCategories,   CheminsFichiers.CheminRctMotsAEviter,
        CheminsFichiers.CheminRctMotsARemplacer, CheminsFichiers.CheminQteMotsARemplacer,
        CheminsFichiers.CheminRctNbConvives,     CheminsFichiers.CheminQteTermeQte,
        CheminsFichiers.CheminQteTermeUnite,     CheminsFichiers.CheminQteTermeDivers,
        CheminsFichiers.CheminListeIconesParams, CheminsFichiers.CheminListeIconesPlats,
        CheminsFichiers.CheminListeOptions,      CheminsFichiers.CheminInit,
    };
    for (const QString &chemin : essentiels) {
        if (!FichierExiste(chemin)) {
            MsgBox(QStringLiteral("Fichier ") + chemin + QStringLiteral(" absent."), IconeMessage::Critique);
            TermineProgramme(1);
        }
        // Present but unreadable (a folder in its place, no access): said as such, nothing written.
        const LectureFichier etat = EtatLectureFichier(chemin);
        if (etat != LectureFichier::Lisible)
            donnees::ArretFichierIllisible(chemin, etat);
    }
    // An ingredient base without a record, or with its last record cut short, is not taken for a base with
    // fewer ingredients: said, and the program ends before anything is written.
    if (const QString defaut = DefautTailleBaseIngredients(); !defaut.isEmpty()) {
        MsgBox(defaut + QStringLiteral("\r\n\r\nMijotin va s'arrêter sans modifier ce fichier. Remettez en place un "
                                       "fichier des ingrédients complet, puis relancez le logiciel."),
               IconeMessage::Critique);
        TermineProgramme(1);
    }
    // The store and the comments, when present: unreadable, they would pass for damaged and be replaced
    // by their backups.
    for (const QString &chemin : {CheminsFichiers.CheminRecettes, CheminsFichiers.CheminRecettes2,
                                  CheminsFichiers.CheminCommentaire}) {
        const LectureFichier etat = EtatLectureFichier(chemin);
        if (etat != LectureFichier::Lisible && etat != LectureFichier::Absent)
            donnees::ArretFichierIllisible(chemin, etat);
    }
    // The settings and the store are rewritten at every start: a read-only one would be half-kept.
    for (const QString &chemin : {CheminsFichiers.CheminInit, CheminsFichiers.CheminRecettes,
                                  CheminsFichiers.CheminRecettes2, CheminsFichiers.CheminIngredIndex})
        if (!fichierModifiable(chemin))
            dossierNonModifiable(p.dossier);

    // 9. Administrator mode: Admin.txt holding exactly the phrase, nothing before or after it.
    ModeAdministrateur = false;
    const QString admin = DossierLogiciel + QStringLiteral("Admin.txt");
    if (FichierExiste(admin)) {
        QFile f(admin);
        if (f.open(QIODevice::ReadOnly))
            ModeAdministrateur = Codec1252::decode(f.readAll()) == PhraseAccesAdministrateur();
    }

    // A change of several data files that a crash interrupted is finished or undone before anything reads
    // the recipes; its report line follows the first one, which starts the report afresh.
    const QString journalRattrape = RattrapeJournalMagasin();

    // 10. Empty recipe files when missing.
    for (const QString &chemin : {CheminsFichiers.CheminRecettes, CheminsFichiers.CheminRecettes2})
        if (!FichierExiste(chemin) && !VideFichier(chemin))
            dossierNonModifiable(p.dossier);

    // 11, 12. The main window, loaded hidden.
    frmPrincipal *principale = frmPrincipal::instance();
    principale->hide();
    if (!ModeAdministrateur) {
        principale->menu(QStringLiteral("MenuReserve"))->menuAction()->setVisible(false);
        principale->action(QStringLiteral("Separation2"))->setVisible(false);
    }

    // 13 to 17. Settings.
    Fenetres().oublieNoeudIngredientCourant();
    rapport(" - Chargement", true);
    if (!journalRattrape.isEmpty())
        EcritRapport(journalRattrape, false);
    legende(QStringLiteral("Ouverture fichier initialisation"));
    rapport(" - Ouverture fichier ini");
    QRect ecran(0, 0, 1024, 768);
    if (QScreen *s = QGuiApplication::primaryScreen())
        ecran = s->availableGeometry();
    bool Reconstruire = ChargeParametres(PixelsVersTwips(ecran.width()), PixelsVersTwips(ecran.height()));
    if (const QString echec = EchecChargementParametres(); !echec.isEmpty()) {
        // Without its settings the program cannot run, and nothing may be saved over Init.dat.
        EcritRapport(QStringLiteral(" - Réglages non chargés : ") + echec, false);
        MsgBox(echec + QStringLiteral("\r\n\r\nLes réglages enregistrés dans ")
                   + QDir::toNativeSeparators(CheminsFichiers.CheminInit)
                   + QStringLiteral(" sont conservés tels quels. Remettez en place un fichier correct, puis relancez "
                                    "Mijotin.\r\n\r\nMijotin va s'arrêter."),
               IconeMessage::Critique);
        TermineProgramme(1);
    }
    if (!ReglagesLusEnEntier()) {
        // Its lines past the bad one are lost to this start; the file itself is kept as it was.
        const QString copie = CopieReglagesEndommages();
        EcritRapport(QStringLiteral(" - Réglages endommagés, conservés sous : ") + copie, false);
        MsgBox(QStringLiteral("Le fichier des réglages ") + QDir::toNativeSeparators(CheminsFichiers.CheminInit)
                   + QStringLiteral(" est endommagé : les réglages qu'il n'a pas pu donner reprennent leur valeur par "
                                    "défaut.\r\n\r\n")
                   + (copie.isEmpty() ? QStringLiteral("Le fichier endommagé n'a pas pu être conservé.")
                                      : QStringLiteral("Le fichier endommagé est conservé sous ") + copie
                                            + QLatin1Char('.')),
               IconeMessage::Exclamation);
    }
    {
        const RectangleTwips &r = ReglagesCharges.principale;
        RedimensionnementEnCours = true;
        // The saved place is the frame's, title bar included.
        PlaceCadre(principale, QRect(TwipsVersPixels(r.gauche), TwipsVersPixels(r.haut), TwipsVersPixels(r.largeur),
                                     TwipsVersPixels(r.hauteur)));
        RedimensionnementEnCours = false;
    }
    principale->AppliqueReglages();
    frmOptions::instance()->AppliqueReglages(ReglagesCharges);
    Fenetres().appliqueReglages(ReglagesCharges);

    const QString demarrages = ValeurOption(QStringLiteral("NB_DEMARRAGES"));
    if (demarrages.isEmpty() || demarrages == QLatin1String("0"))
        ModifieValeurOption(QStringLiteral("NB_DEMARRAGES"), QStringLiteral("1"));
    else
        ModifieValeurOption(QStringLiteral("NB_DEMARRAGES"), NombreEnTexte(LitNombre(demarrages) + 1));
    ModifieValeurOption(QStringLiteral("DERNIER_ARRET_NORMAL"), QStringLiteral("N"));
    SauveParametres();
    // 18.
    if (!FichierExiste(CheminsFichiers.CheminIndexTitreRecette) || !FichierExiste(CheminsFichiers.CheminIndexTxtRecette))
        Reconstruire = true;

    // 19 to 22. Icons.
    rapport(" - Mémorisation des icônes");
    legende(QStringLiteral("Mémorisation des icônes"));
    ImageListePrincipale().Clear();
    ImagePlats().Clear();
    AjouteIconesListePlats();
    AjouteIconesListeParams();
    Fenetres().attacheListesImages();

    // 23. First start over the recipe file of an earlier installation; only settings read whole can say
    // that this is a first start.
    if (ReglagesLusEnEntier() && LitNombre(ValeurOption(QStringLiteral("NB_DEMARRAGES"))) == 1
        && TailleFichier(CheminsFichiers.CheminRecettes) > 0) {
        const ReponseMessage r =
            MsgBox(QStringLiteral("Mijotin a trouvé un ancien fichier de recettes provenant d'une installation précédente.")
                       + QStringLiteral("\r\n\r\n")
                       + QStringLiteral("Désirez-vous l'utiliser (dans le cas contraire, il sera supprimé) ?"),
                   IconeMessage::Question, BoutonsMessage::OuiNon);
        if (r == ReponseMessage::Non) {
            SupprimeFichier(CheminsFichiers.CheminRecettes, true);
            SupprimeFichier(CheminsFichiers.CheminRecettes2, true);
            VideFichier(CheminsFichiers.CheminRecettes);
            VideFichier(CheminsFichiers.CheminRecettes2);
            OublieCachesMagasin();
        }
    }

    // 24. Delivered recipe files.
    rapport(" - Test si recettes");
    bool NouveauFichier = false;
    RechercheFichiersRecettes(NouveauFichier);
    if (NouveauFichier)
        Reconstruire = true;
    // The content index, to be rebuilt, is walked ahead while the ingredient base loads and the entries
    // are counted.
    if (Reconstruire)
        PrepareIndexRecettes();
    Fenetres().ecritLibelle(QStringLiteral("frmListeRecettes"), QStringLiteral("Label7"),
                            QStringLiteral("Cliquez sur une recette pour l'afficher."));

    // 25, 26. Ingredient base, selection tree, dish-type lists.
    legende(QStringLiteral("Gestion des ingrédients"));
    rapport(" - Ingrédients");
    if (!InitialiseBaseIngredients())
        TermineProgramme(1);
    Fenetres().construitArbreSelection();
    Fenetres().remplitTypesPlats();

    // 27. One random-recipe menu item per dish type.
    rapport(" - Crée menu dynamique des types de plat");
    for (int i = 1; i <= TableTypesPlats.Nb; ++i)
        principale->ChargeMenuHasardType(i, QStringLiteral("\"") + TableTypesPlats.Lignes[i].Nom + QStringLiteral("\" seulement"),
                                         TableTypesPlats.Lignes[i].Cle);

    // 28, 29. Recipe count and indexes.
    rapport(" - Compte recettes");
    if (!ComptabiliseRecettes()) {
        MsgBox(QStringLiteral("Le logiciel a détecté un problème dans la lecture des recettes. La sauvegarde va être récupérée."),
               IconeMessage::Critique);
        RecupereSauvegarde(false);
    }
    rapport(" - Crée index des recettes");
    // Caches kept from the last run are used only when their records fit the store as counted.
    if (!Reconstruire && !IndexRecettesConformes()) {
        rapport(" - Index des recettes non conformes aux fichiers de recettes : reconstruits");
        Reconstruire = true;
    }
    if (Reconstruire) {
        legende(QStringLiteral("Indexation des recettes"));
        const int n = CreeIndexRecettes();
        if (n != NbRecettes) {
            // The windows stay disabled until the first list ends the busy state.
            DebutTraitement();
            AccordeTextesEtEntrees(n);
        }
        ConstruitIndexTitre(false);
    }
    // The store read whole: a restore of the last start, if any, is over.
    TermineRecuperation();

    // 30. Categories.
    legende(QStringLiteral("Gestion des catégories"));
    rapport(" - Catégories");
    if (NouveauFichier)
        Fenetres().regenereIndexCategories();
    Fenetres().remplitArbreCategories();

    // 31, 32. Backups, information label, list frame, caption.
    rapport(" - Sauvegarde de sécurité");
    SauvegardeSecurite();
    Fenetres().ecritLibelle(QStringLiteral("frmListeRecettes"), QStringLiteral("LabelInfosMijotin"),
                            TexteInfosMijotin(NbRecettes));
    Fenetres().afficheCadreListe();
    AfficheTitreLogiciel();

    // 33. First list.
    const int type = int(LitNombre(ValeurOption(QStringLiteral("TYPE_AFFICHAGE_AU_DEMARRAGE"))));
    if (type == 2) {
        legende(QStringLiteral("Liste des recettes par catégorie"));
        rapport(" - Liste par catégorie");
        int k = int(LitNombre(ValeurOption(QStringLiteral("DERNIERE_CATEGORIE_SELECTIONNEE"))));
        if (k == 0)
            k = -1;
        if (k >= 1 && k <= Fenetres().nbNoeudsCategories() && !Fenetres().cleNoeudCategorie(k).startsWith(QLatin1String("T-")))
            Fenetres().afficheCategorie(k);
        else
            Fenetres().proposeRecettesHasard(0);
    } else {
        if (type == 1) {
            legende(QStringLiteral("Liste des recettes aléatoire"));
            rapport(" - Liste aléatoire");
        }
        Fenetres().proposeRecettesHasard(0);
    }
    // The first list ends any busy state of the start-up.
    if (TraitementEnCours())
        FinTraitement();

    // 34 to 36. Windows placed.
    rapport(" - Ferme fenêtres chargées");
    rapport(" - Démarré");
    Fenetres().montreListeRecettes();
    if (frmOptions *o = frmOptions::existante()) {
        QWidget *cadre = CadreFenetre(o);
        const QSize taille = principale->frameGeometry().size();
        cadre->move(TwipsVersPixels((PixelsVersTwips(taille.width()) - PixelsVersTwips(cadre->width())) / 2),
                    TwipsVersPixels((PixelsVersTwips(taille.height()) - PixelsVersTwips(cadre->height())) / 2));
    }
    placeFenetre(QStringLiteral("frmAjoutRecette"), 1.0 / 3.0);
    placeFenetre(QStringLiteral("frmCommentaireRecette"), 0.5);
    placeFenetre(QStringLiteral("frmStatistiques"), 0.5);
    if (QWidget *maxi = CadreFenetre(Fenetres().fenetre(QStringLiteral("frmMaxi"))))
        maxi->setGeometry(TwipsVersPixels(100), TwipsVersPixels(100), int(0.9 * principale->frameGeometry().width()),
                          int(0.9 * principale->frameGeometry().height()));

    // 37, 38.
    SauveParametres();
    principale->setWindowState(Qt::WindowNoState);
    principale->show();
    principale->MDIForm_Resize();
    return IssueDemarrage::Demarre;
}

frmDemarrage::frmDemarrage(const ParametresDemarrage &p)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), parametres_(p)
{
    g_demarrage = this;
    setObjectName(QStringLiteral("frmDemarrage"));
    setWindowTitle(QStringLiteral("Mijotin"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(24, 16, 24, 16);
    Label8 = new Etiquette(QStringLiteral("Mijotin"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont titre(QStringLiteral("Times New Roman"));
    titre.setPointSize(28);
    titre.setItalic(true);
    Label8->setFont(titre);
    Label8->setAlignment(Qt::AlignCenter);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Label1 = new Etiquette(QStringLiteral("Chargement..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(320);
    disposition->addWidget(Label8);
    disposition->addWidget(Line1);
    disposition->addWidget(Label1);
    setAutoFillBackground(true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, &frmDemarrage::Timer1_Timer);
    Timer1->start();
    LegendeDemarrage = [](const QString &texte) { legende(texte); };
}

frmDemarrage::~frmDemarrage()
{
    LegendeDemarrage = nullptr;
}

frmDemarrage *frmDemarrage::existante()
{
    return g_demarrage;
}

void frmDemarrage::Legende(const QString &texte)
{
    Label1->setText(texte);
    Label1->repaint();
}

void frmDemarrage::Timer1_Timer()
{
    // 1. The sequence runs once.
    Timer1->stop();
    IssueDemarrage issue = IssueDemarrage::Demarre;
    const int fin = ExecuteAvecFin([this, &issue] { issue = SequenceDemarrage(parametres_); });
    if (fin >= 0) {
        if (FinDemandee)
            FinDemandee(fin);
        return;
    }
    if (issue == IssueDemarrage::AutreInstance) {
        // Another copy holds the folder: end at once, without a word and without touching a file.
        hide();
        if (FinDemandee)
            FinDemandee(0);
        return;
    }
    // 39. The start-up window is unloaded.
    hide();
    deleteLater();
}
