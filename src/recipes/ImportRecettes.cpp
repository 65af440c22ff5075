#include "recipes/ImportRecettes.h"

#include "platform/Codec1252.h"
#include "recipes/CadreTexte.h"
#include "recipes/EntreeRecette.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/MiseAJourRecette.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"

#include <QFile>
#include <QFileInfo>
#include <deque>
#include <utility>

namespace {

// The report describes the recipes 1 to 50 only; the counts and the conclusion cover the whole file.
constexpr int NbRecettesDecrites = 50;

const QString TypeParDefaut = QStringLiteral("Autre");
const QString CleParDefaut = QStringLiteral("T-9");

// At most this many skipped lines are listed one by one; the closing count covers them all.
constexpr int NbLignesIgnoreesDecrites = 100;
// Texts quoted by the report are cut to this length, so a huge line never floods the list.
constexpr int LongueurCitee = 200;

QString cite(const QString &texte)
{
    return texte.size() > LongueurCitee ? texte.left(LongueurCitee) + QStringLiteral("...") : texte;
}

// Replaces each character Windows-1252 cannot hold by "?"; true when one was replaced.
bool remplaceNonEnregistrables(QString &texte)
{
    bool remplace = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (Codec1252::fromUnicode(texte[i]) >= 0)
            continue;
        // A character outside the basic plane is two UTF-16 units and becomes one "?".
        const qsizetype n = texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate() ? 2 : 1;
        texte.replace(i, n, QLatin1Char('?'));
        remplace = true;
    }
    return remplace;
}

// The state of one reading: which kind of line is awaited and what has been gathered so far.
class LecteurImport {
public:
    LecteurImport(const QStringList &lignes, const ReglagesImport &reglages, const QVector<TypePlatImport> &types,
                  ResultatImport &resultat)
        : lignes_(lignes), reglages_(reglages), types_(types), resultat_(resultat) {}

    // Reads line i of the file. Each state takes the lines it awaits and skips the others; three additions
    // read files that give the type and categories once for several recipes (the import window's example):
    // in state 1 a category-1 line keeps the type read last, in state 3 the title of a recipe without a
    // category-2 line leaves category 2 empty, and a type line of a known dish type after a recipe's text
    // ends that recipe when a whole recipe head follows it. A type line met while category lines are
    // awaited is the type of the recipe that follows: the one read before it had no recipe.
    void ligne(qsizetype i) {
        QString texte = lignes_[i];
        SupprimeEspacesFin(texte);
        if (texte.isEmpty())
            return;
        if (etat_ == 5 && !texteRecette_.isEmpty() && estLigneType(texte)) {
            if (finitRecette(texte, i)) {
                ecritRecette();
                etat_ = 1;
            } else {
                typeDansTexte(texte);  // text, as state 5 takes it, but told: it may have been meant as a type
            }
        }
        if ((etat_ == 2 || etat_ == 3) && estLigneType(texte) && !estLigneCategorie(texte)) {
            for (const QString &sansRecette : std::exchange(tete_, {}))
                ignore(sansRecette);  // no recipe followed these marker lines
            etat_ = 1;
        }
        // A step that passes the line on lets the next state look at the same line at once.
        if (etat_ == 1) {
            if (!reglages_.typesPresents) {
                etat_ = 2;
            } else if (estLigneType(texte)) {
                ligneType(texte);
                typeLu_ = true;
                tete_ = {texte};
                etat_ = 2;
                return;
            } else if (typeLu_ && reglages_.categoriesPresentes && !reglages_.marqueCategorie1.isEmpty()
                       && texte.startsWith(reglages_.marqueCategorie1)) {
                etat_ = 2;  // a recipe of the same type with categories of its own
            } else {
                ignore(texte);
                return;
            }
        }
        if (etat_ == 2) {
            if (!reglages_.categoriesPresentes) {
                etat_ = 3;
            } else if (texte.startsWith(reglages_.marqueCategorie1)) {
                categorie1_ = texte.mid(reglages_.marqueCategorie1.size());
                if (decrit())
                    rapport(QStringLiteral("  - Catégorie 1 de recette utilisée : ") + categorie1_);
                categorie2_.clear();
                tete_.append(texte);
                etat_ = 3;
                return;
            } else {
                ignore(texte);
                return;
            }
        }
        if (etat_ == 3) {
            if (!reglages_.categoriesPresentes) {
                etat_ = 4;
            } else if (texte.startsWith(reglages_.marqueCategorie2)) {
                categorie2_ = texte.mid(reglages_.marqueCategorie2.size());
                if (decrit())
                    rapport(QStringLiteral("  - Catégorie 2 de recette utilisée : ") + categorie2_);
                tete_.append(texte);
                etat_ = 4;
                return;
            } else if (titreSansCategorie2(texte, i + 1)) {
                etat_ = 4;  // category 2 stays empty
            } else {
                ignore(texte);
                return;
            }
        }
        if (etat_ == 4) {
            tete_.clear();
            titre_ = texte;
            if (reglages_.convertirCasse)
                CapitaliseMots(titre_, QStringLiteral("\r\n"));
            etat_ = 5;
            return;
        }
        // State 5: text lines up to the delimiter. A delimiter always ends the recipe: one without any
        // text line is dropped and reported, so that it never takes the next recipe's lines as its text.
        if (texte == reglages_.delimiteur) {
            if (!texteRecette_.isEmpty())
                ecritRecette();
            else
                rejetteSansTexte();
            etat_ = 1;
            return;
        }
        if (texteRecette_.isEmpty())
            texteRecette_ = texte;
        else
            texteRecette_ += QLatin1Char('#') + texte;
    }

    // End of the file: a last recipe needs no delimiter; a title without text is not written.
    void fin() {
        if (!texteRecette_.isEmpty())
            ecritRecette();
        else if (etat_ == 5)
            rejetteSansTexte();
        if (resultat_.nbLignesIgnorees > 0)
            rapport(TexteSelonNombre(resultat_.nbLignesIgnorees, QStringLiteral("  ! # ligne ignorée"),
                                     QStringLiteral("  ! # lignes ignorées")));
        if (resultat_.nbLignesTypeDansTexte > 0)
            rapport(TexteSelonNombre(resultat_.nbLignesTypeDansTexte,
                                     QStringLiteral("  ! # ligne de type gardée dans un texte"),
                                     QStringLiteral("  ! # lignes de type gardées dans des textes")));
        if (resultat_.nbRecettesSansTexte > 0)
            rapport(TexteSelonNombre(resultat_.nbRecettesSansTexte, QStringLiteral("  ! # recette sans texte ignorée"),
                                     QStringLiteral("  ! # recettes sans texte ignorées")));
    }

private:
    bool decrit() const { return resultat_.recettes.size() <= NbRecettesDecrites; }
    void rapport(const QString &texte) { resultat_.rapport.append(texte); }

    // A line the awaited state cannot use: listed while the report describes recipes, counted always.
    void ignore(const QString &texte) {
        if (++resultat_.nbLignesIgnorees <= NbLignesIgnoreesDecrites && decrit())
            rapport(QStringLiteral("  ! Ligne ignorée : ") + cite(texte));
    }

    void rejetteSansTexte() {
        ++resultat_.nbRecettesSansTexte;
        if (decrit())
            rapport(QStringLiteral("  ! Recette sans texte ignorée : ") + cite(titre_));
        titre_.clear();
    }

    bool estLigneType(const QString &texte) const {
        return reglages_.typesPresents && texte.left(1) == reglages_.marqueType;
    }

    // Whether the line is the category line state 2 or 3 awaits (they take such a line before anything else).
    bool estLigneCategorie(const QString &texte) const {
        if (!reglages_.categoriesPresentes)
            return false;
        return texte.startsWith(etat_ == 2 ? reglages_.marqueCategorie1 : reglages_.marqueCategorie2);
    }

    // Whether the type line `texte` at line i, met after a recipe's text, ends that recipe: it names a dish
    // type and the lines after it read as the head of a recipe (the category lines awaited, a title, then a
    // text line), with no delimiter before that text line and no other type line right after it.
    // Otherwise it is a line of the text: "#Sauce" just before the delimiter is the text's last line,
    // never the type of the recipe after it.
    bool finitRecette(const QString &texte, qsizetype i) const {
        if (!estTypeConnu(texte))
            return false;
        int attendues = 0;  // 0: category 1 (when present), 1: category 2 or title, 2: title, 3: a text line
        if (!reglages_.categoriesPresentes)
            attendues = 2;
        bool premiere = true;
        for (qsizetype j = i + 1; j < lignes_.size(); ++j) {
            QString l = lignes_[j];
            SupprimeEspacesFin(l);
            if (l.isEmpty())
                continue;
            // The delimiter ends the recipe being read; a type line next is the one that would start a recipe.
            if (l == reglages_.delimiteur || (premiere && estLigneType(l)))
                return false;
            premiere = false;
            switch (attendues) {
            case 0:
                if (!l.startsWith(reglages_.marqueCategorie1))
                    return false;
                attendues = 1;
                break;
            case 1:
                attendues = l.startsWith(reglages_.marqueCategorie2) ? 2 : 3;
                break;
            case 2:
                attendues = 3;  // state 4 takes any line as the title
                break;
            default:
                return true;
            }
        }
        return false;
    }

    bool estTypeConnu(const QString &ligneType) const {
        const QString nom = Minuscules(ligneType.mid(1));
        for (const TypePlatImport &type : types_)
            if (Minuscules(type.nom) == nom)
                return true;
        return false;
    }

    // A type line after the text of a recipe that does not end it: state 5 keeps it as text, and the
    // report names it, since the file may have meant it to start the next recipe.
    void typeDansTexte(const QString &texte) {
        if (++resultat_.nbLignesTypeDansTexte <= NbLignesIgnoreesDecrites && decrit())
            rapport((estTypeConnu(texte) ? QStringLiteral("  ! Ligne de type gardée dans le texte de la recette ")
                                         : QStringLiteral("  ! Ligne de type inconnu gardée dans le texte de la recette "))
                    + cite(titre_) + QStringLiteral(" : ") + cite(texte));
    }

    // In state 3, whether `texte` (not a category-2 line) is the title of a recipe that has no category-2
    // line. Marker lines and delimiters are skipped as state 3 skips them. Any other line is the title
    // unless a category-2 line still comes before the recipe would end (a delimiter, a type line of a
    // known dish type or the end of the file): then the line is one state 3 skips, as before a category-2
    // line that is there.
    bool titreSansCategorie2(const QString &texte, qsizetype suivante) {
        if (texte == reglages_.delimiteur || estLigneType(texte) || texte.startsWith(reglages_.marqueCategorie1))
            return false;
        if (suivante <= categorie2Suivante_)
            return false;  // the category-2 line found ahead is still to come
        for (qsizetype j = suivante; j < lignes_.size(); ++j) {
            QString l = lignes_[j];
            SupprimeEspacesFin(l);
            if (l.isEmpty())
                continue;
            if (l.startsWith(reglages_.marqueCategorie2)) {
                categorie2Suivante_ = j;
                return false;
            }
            if (l == reglages_.delimiteur || (estLigneType(l) && finitRecette(l, j)))
                return true;
        }
        return true;
    }

    void ligneType(const QString &texte) {
        const QString nom = Minuscules(texte.mid(1));
        nomType_.clear();
        cleType_.clear();
        for (const TypePlatImport &type : types_) {
            if (Minuscules(type.nom) == nom) {
                nomType_ = type.nom;
                cleType_ = type.cle;
                break;
            }
        }
        if (!cleType_.isEmpty()) {
            if (decrit()) {
                rapport(QString());
                rapport(QStringLiteral("  - Type de recette utilisé : ") + nomType_);
            }
            return;
        }
        ++resultat_.nbErreurs;
        if (decrit())
            rapport(QStringLiteral("  ! Type de recette inconnu : ") + cite(nom));
        if (!typesListes_) {
            if (decrit()) {
                rapport(QStringLiteral("    Les types sont :"));
                for (const TypePlatImport &type : types_)
                    rapport(QStringLiteral("     - ") + type.nom);
                rapport(QString());
            }
            typesListes_ = true;
        }
        nomType_ = TypeParDefaut;
        cleType_ = CleParDefaut;
    }

    void ecritRecette() {
        if (categorie1_.isEmpty())
            categorie1_ = QStringLiteral("Inconnue");  // and it stays so until a category-1 line
        // The fixed default type must exist, or its recipes would belong to no dish type.
        if (cleType_ == CleParDefaut && !defautVerifie_) {
            defautVerifie_ = true;
            bool existe = false;
            for (const TypePlatImport &type : types_)
                existe = existe || type.cle == CleParDefaut;
            if (!existe) {
                ++resultat_.nbErreurs;
                rapport(QStringLiteral("  ! Type de recette par défaut inexistant : ") + TypeParDefaut);
            }
        }
        RecetteImportee recette;
        recette.titre = titre_;
        recette.nomType = nomType_;
        recette.cleType = cleType_;
        recette.categorie1 = categorie1_;
        recette.categorie2 = categorie2_;
        recette.texte = texteRecette_;
        // The store holds Windows-1252 only: what it cannot hold becomes "?", and the report says so.
        bool remplace = false;
        for (QString *champ : {&recette.titre, &recette.categorie1, &recette.categorie2, &recette.texte})
            remplace = remplaceNonEnregistrables(*champ) || remplace;
        resultat_.recettes.append(recette);
        const int n = resultat_.recettes.size();
        if (n <= NbRecettesDecrites) {
            const QString numero = QStringLiteral("  - ") + QString::number(n);
            rapport(QString());
            rapport(numero + QStringLiteral(". Titre : ") + cite(titre_));
            rapport(numero + QStringLiteral(". Catégorie 1 : ") + cite(categorie1_));
            rapport(numero + QStringLiteral(". Catégorie 2 : ") + cite(categorie2_));
            rapport(numero + QStringLiteral(". Type : ") + nomType_);
            rapport(numero + QStringLiteral(". Recette : ") + texteRecette_.left(45) + QStringLiteral("..."));
        }
        if (remplace) {
            ++resultat_.nbRecettesModifiees;
            if (n <= NbRecettesDecrites)
                rapport(QStringLiteral("  ! Caractères remplacés par « ? » dans la recette : ") + cite(recette.titre));
        }
        if (recette.texteStocke().size() > LongueurMaxiCorpsTexte) {
            // Beyond what a stored item's frame can announce: the store could not read it back, so the
            // import adds nothing.
            ++resultat_.nbErreurs;
            rapport(QStringLiteral("  ! Recette de plus de %1 caractères, trop longue pour être enregistrée : ")
                        .arg(LongueurMaxiCorpsTexte - 7)
                    + cite(recette.titre));
        } else if (recette.texte.size() > TailleMaxiRecette) {
            ++resultat_.nbRecettesLongues;
            if (n <= NbRecettesDecrites)
                rapport(QStringLiteral("  ! Recette de plus de %1 caractères, gardée entière : ").arg(TailleMaxiRecette)
                        + cite(recette.titre));
        }
        // The type and the categories stay for the following recipes.
        titre_.clear();
        texteRecette_.clear();
    }

    const QStringList &lignes_;
    const ReglagesImport &reglages_;
    const QVector<TypePlatImport> &types_;
    ResultatImport &resultat_;
    int etat_ = 1;
    QString nomType_ = TypeParDefaut;
    QString cleType_ = CleParDefaut;
    QString categorie1_;
    QString categorie2_;
    QString titre_;
    QString texteRecette_;
    bool typesListes_ = false;
    bool typeLu_ = false;                 // a type line was met in the file
    QStringList tete_;                    // the marker lines read for the recipe to come
    qsizetype categorie2Suivante_ = -1;  // the category-2 line a look ahead from state 3 found
    bool defautVerifie_ = false;
};

}  // namespace

QStringList DecoupeLignesImport(const QByteArray &contenu) {
    QString texte = Codec1252::decodeForeign(contenu);
    QStringList lignes = texte.split(QLatin1Char('\n'));
    for (QString &ligne : lignes) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
    }
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

ResultatImport AnalyseImportRecettes(const QStringList &lignes, const QString &nomFichier,
                                     const ReglagesImport &reglages, const QVector<TypePlatImport> &types) {
    ResultatImport resultat;
    resultat.rapport.append(QStringLiteral("Ouverture du fichier ") + nomFichier);
    LecteurImport lecteur(lignes, reglages, types, resultat);
    for (qsizetype i = 0; i < lignes.size(); ++i)
        lecteur.ligne(i);
    lecteur.fin();
    resultat.rapport.append(QStringLiteral("Fermeture du fichier ") + nomFichier);
    return resultat;
}

ResultatImport LitImportRecettes(const QString &chemin, const ReglagesImport &reglages,
                                 const QVector<TypePlatImport> &types) {
    QFile fichier(chemin);
    if (!QFileInfo(chemin).isFile() || !fichier.open(QIODevice::ReadOnly)) {
        ResultatImport absent;
        absent.fichierTrouve = false;
        absent.rapport.append(QStringLiteral("Fichier inexistant !"));
        return absent;
    }
    const QByteArray contenu = fichier.readAll();
    fichier.close();
    return AnalyseImportRecettes(DecoupeLignesImport(contenu), chemin, reglages, types);
}

namespace {
// The groups of five lines of the work file's bytes. Only CR LF ends a line, as the work file is written:
// a lone CR kept inside an imported line stays in its field instead of cutting the group.
template <class Rappel>
void groupesTravail(const QByteArray &contenu, Rappel &&rappel)
{
    const std::string_view octets(contenu.constData(), size_t(contenu.size()));
    std::string_view lignes[5];
    int k = 0;
    for (size_t debut = 0; debut < octets.size();) {
        size_t fin = octets.find("\r\n", debut);
        const size_t suivant = fin == std::string_view::npos ? octets.size() : fin + 2;
        if (fin == std::string_view::npos)
            fin = octets.size();
        lignes[k++] = octets.substr(debut, fin - debut);
        debut = suivant;
        if (k == 5) {
            k = 0;
            rappel(lignes);
        }
    }
}

QString decode(std::string_view octets)
{
    return Codec1252::decode(QByteArray::fromRawData(octets.data(), qsizetype(octets.size())));
}
}  // namespace

bool EcritTravailImport(const QString &chemin, const QVector<RecetteImportee> &recettes, bool *sansPerte) {
    QByteArray octets;
    bool complet = true;
    const auto ligne = [&](const QString &texte) {
        bool entier = true;
        octets += Codec1252::encode(texte, &entier);
        octets += "\r\n";
        complet = complet && entier;
    };
    for (const RecetteImportee &recette : recettes) {
        ligne(recette.titre);
        ligne(recette.cleType);
        ligne(recette.texteStocke());
        ligne(recette.categorie1);
        ligne(recette.categorie2);
    }
    if (sansPerte)
        *sansPerte = complet;
    // A scratch file of this command only, removed at its end and written afresh by the next one: it
    // needs no flush to the disk, nor a work file of its own.
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ecrit = fichier.write(octets) == octets.size();
    fichier.close();
    return ecrit && fichier.error() == QFileDevice::NoError;
}

QVector<RecetteImportee> LitTravailImport(const QString &chemin) {
    QVector<RecetteImportee> recettes;
    QByteArray contenu;
    if (!donnees::LitFichierEntier(chemin, contenu))
        return recettes;
    groupesTravail(contenu, [&](const std::string_view *lignes) {
        RecetteImportee recette;
        recette.titre = decode(lignes[0]);
        recette.nomType.clear();  // the work file keeps the key only
        recette.cleType = decode(lignes[1]);
        std::string_view texte = lignes[2];
        if (texte.starts_with("[Perso]"))
            texte.remove_prefix(7);
        recette.texte = decode(texte);
        recette.categorie1 = decode(lignes[3]);
        recette.categorie2 = decode(lignes[4]);
        recettes.append(recette);
    });
    return recettes;
}

int AjouteRecettesImportees(const QString &cheminTravail,
                            const std::function<void(int numero, const EntreeRecette &entree)> &ajoutee,
                            const std::function<bool(const QString &texte, const QString &titre)> &compare) {
    QByteArray contenu;
    if (!FichierExiste(cheminTravail) || !donnees::LitFichierEntier(cheminTravail, contenu))
        return 0;
    // The work file holds the store's own bytes: its lines go to the store as they stand, without being
    // decoded and encoded again.
    bool compareEncore = bool(compare);
    std::vector<RecetteBruteAAjouter> recettes;
    std::deque<QByteArray> marquees;  // texts the personal mark was put in front of
    groupesTravail(contenu, [&](const std::string_view *lignes) {
        std::string_view texte = lignes[2];
        if (!texte.starts_with("[Perso]")) {
            marquees.push_back("[Perso]" + QByteArray(texte.data(), qsizetype(texte.size())));
            texte = std::string_view(marquees.back().constData(), size_t(marquees.back().size()));
        }
        if (compareEncore) {
            QString t = decode(texte.substr(7));
            t.replace(QLatin1Char('#'), QStringLiteral("\r\n"));
            compareEncore = compare(t, decode(lignes[0]));
        }
        // Title, no ingredient codes, categories 1 and 2, no ingredient, the type number (the key from its
        // third character on); the text with the personal mark in front.
        RecetteBruteAAjouter r;
        r.champs[0] = lignes[0];
        r.champs[1] = std::string_view();
        r.champs[2] = lignes[3];
        r.champs[3] = lignes[4];
        r.champs[4] = "0";
        r.champs[5] = lignes[1].substr(std::min<size_t>(2, lignes[1].size()));
        r.texte = texte;
        recettes.push_back(r);
    });
    // The whole import in one append of each store file: all the recipes or none.
    if (!AjouteRecettesMagasinBrutes(recettes))
        return 0;
    const int importees = int(recettes.size());
    if (ajoutee)
        for (int i = 0; i < importees; ++i) {
            const RecetteBruteAAjouter &r = recettes[size_t(i)];
            ajoutee(NbRecettes - importees + i + 1, EntreeRecette{decode(r.champs[0]), QString(), decode(r.champs[2]),
                                                                  decode(r.champs[3]), QStringLiteral("0"),
                                                                  decode(r.champs[5])});
        }
    return importees;
}
