#include "recipes/EntretienMagasin.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/Commissions.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/JournalMagasin.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/Photos.h"
#include "shared/FonctionsChaine.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>

using namespace donnees;


// ---- Sort ----

QString CleTriTitre(const QString &titre)
{
    qsizetype debut = 0, fin = titre.size();
    while (fin > 0 && titre.at(fin - 1) == QLatin1Char(' '))
        --fin;
    while (debut < fin && titre.at(debut) == QLatin1Char(' '))
        ++debut;
    return SansAccents(titre.mid(debut, fin - debut), true).toUpper();
}

namespace {
// CleTriTitre byte by byte: each Windows-1252 byte of a title gives one or two UTF-16 units of the key
// (the case mapping may lengthen a letter), each unit written as its rank among every unit the table
// holds. Comparing rank bytes then orders keys as comparing their UTF-16 units does, without building a
// string per title. valide is false should the units not fit in one byte each.
struct TableClesTri {
    std::array<std::array<uchar, 2>, 256> rangs{};
    std::array<uchar, 256> longueurs{};
    bool valide = true;
};

const TableClesTri &tableClesTri()
{
    static const TableClesTri table = [] {
        TableClesTri t;
        std::array<QString, 256> cles;
        std::vector<char16_t> unites;
        for (int b = 0; b < 256; ++b) {
            cles[size_t(b)] = SansAccents(QString(Codec1252::toUnicode(uchar(b))), true).toUpper();
            if (cles[size_t(b)].size() > 2) {
                t.valide = false;
                return t;
            }
            for (QChar c : cles[size_t(b)])
                unites.push_back(c.unicode());
        }
        std::sort(unites.begin(), unites.end());
        unites.erase(std::unique(unites.begin(), unites.end()), unites.end());
        if (unites.size() > 256) {
            t.valide = false;
            return t;
        }
        for (int b = 0; b < 256; ++b) {
            const QString &c = cles[size_t(b)];
            t.longueurs[size_t(b)] = uchar(c.size());
            for (qsizetype k = 0; k < c.size(); ++k)
                t.rangs[size_t(b)][size_t(k)] = uchar(
                    std::lower_bound(unites.begin(), unites.end(), c.at(k).unicode()) - unites.begin());
        }
        return t;
    }();
    return table;
}

// The sort through QString keys, for a code page whose keys would not fit the byte table.
bool ordreTriChaines(std::vector<int> &ordre)
{
    std::vector<std::pair<QString, int>> cles;
    cles.reserve(size_t(NbRecettes));
    if (!ParcourtEntrees([&cles](int n, const EntreeRecette &e) {
            cles.emplace_back(CleTriTitre(e.Titre), n);
            return true;
        })
        || cles.size() != size_t(NbRecettes))
        return false;
    std::sort(cles.begin(), cles.end(), [](const auto &a, const auto &b) {
        const int c = QStringView(a.first).compare(QStringView(b.first), Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    ordre.clear();
    ordre.reserve(cles.size());
    for (const auto &c : cles)
        ordre.push_back(c.second);
    return true;
}
}

bool OrdreTriTitres(std::vector<int> &ordre)
{
    const TableClesTri &table = tableClesTri();
    if (!table.valide)
        return ordreTriChaines(ordre);
    // A big collection holds few distinct titles beside its recipes (variants of the same dishes): each
    // distinct key is kept once, sorted, and the recipes are then put in the order of their keys.
    struct Cle {
        quint64 tete[2]; // the first sixteen rank bytes, which settle most comparisons
        size_t debut;    // in octets
        quint32 longueur;
        size_t hachage;
    };
    std::vector<uchar> octets;  // the distinct keys, one after another
    std::vector<Cle> distinctes;
    std::vector<int> alveoles(1024, -1); // open addressing: index in distinctes, or -1
    std::vector<int> cleDe;               // recipe n - 1 -> its key
    cleDe.reserve(size_t(NbRecettes));
    std::vector<uchar> cle;
    const auto agrandit = [&] {
        std::vector<int> nouvelles(alveoles.size() * 2, -1);
        const size_t masque = nouvelles.size() - 1;
        for (size_t d = 0; d < distinctes.size(); ++d) {
            size_t i = distinctes[d].hachage & masque;
            while (nouvelles[i] >= 0)
                i = (i + 1) & masque;
            nouvelles[i] = int(d);
        }
        alveoles.swap(nouvelles);
    };
    if (!ParcourtEntreesBrutes([&](int, const EntreeBrute &e) {
            std::string_view t = e.Titre();
            while (!t.empty() && t.back() == ' ')
                t.remove_suffix(1);
            while (!t.empty() && t.front() == ' ')
                t.remove_prefix(1);
            cle.clear();
            for (const char c : t) {
                const uchar b = uchar(c);
                cle.push_back(table.rangs[b][0]);
                if (table.longueurs[b] == 2)
                    cle.push_back(table.rangs[b][1]);
            }
            const std::string_view vue(reinterpret_cast<const char *>(cle.data()), cle.size());
            const size_t h = std::hash<std::string_view>{}(vue);
            const size_t masque = alveoles.size() - 1;
            size_t i = h & masque;
            for (; alveoles[i] >= 0; i = (i + 1) & masque) {
                const Cle &d = distinctes[size_t(alveoles[i])];
                if (d.hachage == h && d.longueur == cle.size()
                    && std::memcmp(octets.data() + d.debut, cle.data(), cle.size()) == 0)
                    break;
            }
            if (alveoles[i] < 0) {
                Cle d{{0, 0}, octets.size(), quint32(cle.size()), h};
                for (size_t k = 0; k < 16; ++k)
                    d.tete[k / 8] = (d.tete[k / 8] << 8) | (k < cle.size() ? cle[k] : 0);
                octets.insert(octets.end(), cle.begin(), cle.end());
                alveoles[i] = int(distinctes.size());
                distinctes.push_back(d);
                if (distinctes.size() * 2 > alveoles.size())
                    agrandit();
            } else {
                cleDe.push_back(alveoles[i]);
                return true;
            }
            cleDe.push_back(int(distinctes.size()) - 1);
            return true;
        })
        || cleDe.size() != size_t(NbRecettes))
        return false;
    // The distinct keys in rank order, a key that begins another first.
    std::vector<int> rangees(distinctes.size());
    for (size_t d = 0; d < rangees.size(); ++d)
        rangees[d] = int(d);
    const uchar *base = octets.data();
    std::sort(rangees.begin(), rangees.end(), [&distinctes, base](int x, int y) {
        const Cle &a = distinctes[size_t(x)], &b = distinctes[size_t(y)];
        if (a.tete[0] != b.tete[0])
            return a.tete[0] < b.tete[0];
        if (a.tete[1] != b.tete[1])
            return a.tete[1] < b.tete[1];
        const size_t commun = std::min(a.longueur, b.longueur);
        if (commun > 16) {
            const int c = std::memcmp(base + a.debut + 16, base + b.debut + 16, commun - 16);
            if (c != 0)
                return c < 0;
        }
        return a.longueur < b.longueur;
    });
    // Recipes counted out by the rank of their key, in store order within one key.
    std::vector<int> debutRang(distinctes.size() + 1, 0);
    std::vector<int> rangDe(distinctes.size());
    for (size_t r = 0; r < rangees.size(); ++r)
        rangDe[size_t(rangees[r])] = int(r);
    for (const int d : cleDe)
        ++debutRang[size_t(rangDe[size_t(d)]) + 1];
    for (size_t r = 1; r < debutRang.size(); ++r)
        debutRang[r] += debutRang[r - 1];
    ordre.assign(cleDe.size(), 0);
    for (size_t k = 0; k < cleDe.size(); ++k)
        ordre[size_t(debutRang[size_t(rangDe[size_t(cleDe[k])])]++)] = int(k) + 1;
    return true;
}

ResultatTri TrieMagasin(const ProgressionEntretien &progression)
{
    ResultatTri r;
    ReecritureComplete travail;
    if (!OrdreTriTitres(travail.ordre)) {
        SignaleEchecEcriture(CheminsFichiers.CheminRecettes);
        return r;
    }
    for (size_t k = 0; k < travail.ordre.size(); ++k)
        if (travail.ordre[k] != int(k) + 1)
            ++r.deplacees;
    if (r.deplacees == 0) {
        // Nothing moves: the store keeps its bytes; the shopping list goes all the same.
        TransactionMagasin transaction(QStringLiteral("tri"));
        RenumeroteListesRecettes(transaction, [](int m) { return m; }, true);
        if (!transaction.estVide() && !transaction.valide()) {
            SignaleEchecEcriture(transaction.cheminEchec());
            return r;
        }
        if (progression)
            progression(NbRecettes, NbRecettes);
        RecetteSauveeAvant = true;
        CreeIndexRecettes();
        ConstruitIndexTitre(false);
        r.issue = IssueReecriture::Faite;
        return r;
    }
    travail.progression = progression;
    travail.videCommissions = true;
    r.issue = ReecritMagasin(travail, QStringLiteral("tri"));
    if (r.issue != IssueReecriture::Faite)
        r.deplacees = 0;
    return r;
}

// ---- Rewrites of every recipe ----

namespace {
bool parcourtCorps(const std::function<void(int, const char *, qint64, bool, bool)> &rappel,
                   const ProgressionEntretien &progression);
}

namespace {
QString texteRecette(int n, bool &personnelle)
{
    const EnregIndexTexte r = LitEnregIndexTexte(n);
    bool stocke = false;
    return LitTexteRecette(qint64(r.Position), r.Taille, stocke, personnelle);
}
}

IssueReecriture ResauveToutesRecettes(const ProgressionEntretien &progression)
{
    if (CreeIndexRecettes() != NbRecettes)
        return IssueReecriture::Echec;
    // An item already in the plain frame would be written back byte for byte: it is copied.
    std::vector<bool> aRefaire(size_t(NbRecettes) + 1, false);
    int nombre = 0;
    if (!parcourtCorps(
            [&](int n, const char *, qint64, bool, bool normal) {
                aRefaire[size_t(n)] = !normal;
                nombre += normal ? 0 : 1;
            },
            {}))
        return IssueReecriture::Echec;
    // Every item already as it would be written: the file would come out byte for byte the same.
    if (nombre == 0) {
        if (progression)
            progression(NbRecettes, NbRecettes);
        RecetteSauveeAvant = true;
        return IssueReecriture::Faite;
    }
    ReecritureComplete travail;
    travail.copieEntrees = true;
    travail.textesInchanges = true;
    travail.progression = progression;
    travail.change = [&aRefaire](int n, ModificationRecette &m) {
        if (!aRefaire[size_t(n)])
            return false;
        m.texteStocke = texteRecette(n, m.personnelle);
        return true;
    };
    return ReecritMagasin(travail, QStringLiteral("re-sauvegarde"));
}

IssueReecriture ReindexeToutesRecettes(const std::function<bool()> &arret, const ProgressionEntretien &progression)
{
    if (CreeIndexRecettes() != NbRecettes)
        return IssueReecriture::Echec;
    LotAnalyse lot;
    OptionsAnalyse options;
    options.appliquerRegles = true;
    ReecritureComplete travail;
    travail.copieTextes = true;
    travail.textesInchanges = true;
    travail.progression = progression;
    bool lisible = true;
    travail.change = [&](int n, ModificationRecette &m) {
        bool ok = false;
        m.entree = LitFicheRecette(n, false, false, &ok);
        if (!ok) {
            lisible = false;
            return false;
        }
        const ResultatAnalyse a = lot.analyseTexteStocke(texteRecette(n, m.personnelle), options);
        const QString nombre = QLatin1Char(' ') + QString::number(a.nbIngredients);
        if (m.entree.CodesIngredients == a.codes && m.entree.NbIngredientsRecette == nombre)
            return false;
        m.entree.CodesIngredients = a.codes;
        m.entree.NbIngredientsRecette = nombre;
        return true;
    };
    bool arrete = false;
    // An unreadable entry stops the job before anything is replaced.
    travail.arret = [&] {
        if (!lisible)
            return true;
        return arrete = arret && arret();
    };
    const IssueReecriture issue = ReecritMagasin(travail, QStringLiteral("indexation"));
    if (issue == IssueReecriture::Arretee && !arrete) {
        SignaleEchecEcriture(CheminsFichiers.CheminRecettes);
        return IssueReecriture::Echec;
    }
    return issue;
}

namespace {
// The body of a stored item when it carries the personal mark ("[Perso]" right after its frame), with
// the frame's length; nullptr for any other item.
const char *corpsPersonnel(const char *item, qint64 taille, int &h, qint64 &b)
{
    if (!EnTeteTexteRecette(item, taille, h, b) || h + b != taille || b < 7 || std::memcmp(item + h, "[Perso]", 7) != 0)
        return nullptr;
    return item + h;
}
}

IssueReecriture BasculeRecettesPersonnelles(int &nombre, const ProgressionEntretien &progression)
{
    nombre = 0;
    if (CreeIndexRecettes() != NbRecettes)
        return IssueReecriture::Echec;
    // Looked for up to the first personal recipe: without any, nothing is written at all. Which recipes
    // are personal, each item tells during the rewrite.
    {
        const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
        QFile f(CheminsFichiers.CheminRecettes2);
        const qint64 taille = f.open(QIODevice::ReadOnly) ? f.size() : -1;
        const char *d = taille > 0 ? reinterpret_cast<const char *>(f.map(0, taille)) : nullptr;
        if (taille < 0 || (taille > 0 && !d)) {
            MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                                  "sauvegarde."),
                   IconeMessage::Exclamation, BoutonsMessage::Ok);
            return IssueReecriture::Echec;
        }
        bool trouvee = false;
        for (int n = 1; d && !trouvee && n <= NbRecettes && size_t(n) <= enregs.size(); ++n) {
            const qint64 p = qint64(enregs[size_t(n - 1)].Position) - 1, t = qint64(enregs[size_t(n - 1)].Taille);
            int h = 0;
            qint64 b = 0;
            trouvee = p >= 0 && t >= 0 && p + t <= taille && corpsPersonnel(d + p, t, h, b);
        }
        if (!trouvee)
            return IssueReecriture::Faite;
    }
    ReecritureComplete travail;
    travail.copieEntrees = true;
    travail.textesInchanges = true;
    travail.progression = progression;
    // Only the frame changes: "(" & the new length & ")" in front of the body after its mark, which is
    // copied as stored (one byte is one character, so the stored bytes are the text's).
    travail.recadre = [&nombre](int, const char *item, qint64 taille, QByteArray &entete, qint64 &suite) {
        int h = 0;
        qint64 b = 0;
        if (!corpsPersonnel(item, taille, h, b))
            return false;
        entete = '(' + QByteArray::number(b - 7) + ')';
        suite = h + 7;
        ++nombre;
        return true;
    };
    const IssueReecriture issue = ReecritMagasin(travail, QStringLiteral("recettes personnelles"));
    if (issue != IssueReecriture::Faite)
        nombre = 0;
    return issue;
}

// ---- Scans ----

namespace {
// The stored text bytes that are lower-case letters (upper-casing changes them, lower-casing does not).
const std::array<bool, 256> &minuscules1252()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const QString c = Codec1252::decode(QByteArray(1, char(i)));
            t[size_t(i)] = c.size() == 1 && c.at(0).toUpper() != c.at(0) && c.at(0).toLower() == c.at(0);
        }
        return t;
    }();
    return table;
}

bool grammaireDouteuse(const char *corps, qint64 taille)
{
    if (taille <= 0)
        return true;
    const std::array<bool, 256> &minuscule = minuscules1252();
    // The first character, and the one after each line break, the last line's included.
    if (minuscule[uchar(corps[0])])
        return true;
    const char *fin = corps + taille;
    for (const char *p = corps; (p = static_cast<const char *>(std::memchr(p, '#', size_t(fin - p)))) != nullptr;) {
        if (++p == fin)
            break;
        if (minuscule[uchar(*p)])
            return true;
    }
    return false;
}

// Every stored text in store order, read from the text file mapped in memory: rappel(n, body, size,
// personal, plain frame) with the body after its frame and its "[Perso]" mark. False (after the reading message) when
// an item does not match the content index.
bool parcourtCorps(const std::function<void(int, const char *, qint64, bool, bool)> &rappel,
                   const ProgressionEntretien &progression)
{
    const int nb = std::min(CreeIndexRecettes(), NbRecettes);
    const std::vector<EnregIndexTexte> &enregs = EnregistrementsIndexTexte();
    QFile f(CheminsFichiers.CheminRecettes2);
    const qint64 taille = f.open(QIODevice::ReadOnly) ? f.size() : -1;
    const char *d = taille > 0 ? reinterpret_cast<const char *>(f.map(0, taille)) : nullptr;
    bool ok = taille >= 0 && (d || taille == 0) && enregs.size() >= size_t(nb);
    for (int n = 1; ok && n <= nb; ++n) {
        const qint64 p = qint64(enregs[size_t(n - 1)].Position) - 1, t = qint64(enregs[size_t(n - 1)].Taille);
        int h = 0;
        qint64 b = 0;
        ok = p >= 0 && t >= 3 && p + t <= taille && EnTeteTexteRecette(d + p, t, h, b) && h + b == t;
        if (!ok)
            break;
        // The plain frame as the store writes it: "(" & the body's length & ")".
        const bool cadreNormal = d[p] == '(' && h == QByteArray::number(b).size() + 2;
        const char *corps = d + p + h;
        const bool perso = b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0;
        if (perso) {
            corps += 7;
            b -= 7;
        }
        rappel(n, corps, b, perso, cadreNormal);
        if (progression)
            progression(n, NbRecettes);
    }
    if (!ok)
        MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                              "sauvegarde."),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
    return ok;
}
}

bool GrammaireDouteuse(const QString &texteStocke)
{
    // Stored texts hold only what Windows-1252 can store.
    const QByteArray octets = Codec1252::encode(texteStocke);
    return grammaireDouteuse(octets.constData(), octets.size());
}

std::vector<int> RecettesGrammaireDouteuse(const ProgressionEntretien &progression)
{
    std::vector<int> r;
    parcourtCorps(
        [&r](int n, const char *corps, qint64 taille, bool, bool) {
            if (grammaireDouteuse(corps, taille))
                r.push_back(n);
        },
        progression);
    return r;
}

QString StatistiquesCompressionTexte(const ProgressionEntretien &progression)
{
    if (NbRecettes <= 0)
        return QStringLiteral("Aucune recette existante !");
    // The store writes every text in the plain form: each text counts as not compressed (rate -1).
    struct Classe {
        qint64 nombre = 0, sommeTaux = 0, sommeTailles = 0;
        qint64 tauxMini = -1, tauxMaxi = -1, tailleMini = -1, tailleMaxi = -1;
    } compressees, normales;
    qint64 personnelles = 0;
    // One byte per character: a text's length is its body's size.
    parcourtCorps(
        [&](int, const char *, qint64 taille, bool perso, bool) {
            const qint64 taux = -1;
            Classe &c = taux < 0 ? normales : compressees;
            ++c.nombre;
            c.sommeTailles += taille;
            c.tailleMini = c.tailleMini < 0 ? taille : std::min(c.tailleMini, taille);
            c.tailleMaxi = std::max(c.tailleMaxi, taille);
            if (taux >= 0) {
                c.sommeTaux += taux;
                c.tauxMini = c.tauxMini < 0 ? taux : std::min(c.tauxMini, taux);
                c.tauxMaxi = std::max(c.tauxMaxi, taux);
            }
            if (perso)
                ++personnelles;
        },
        progression);
    const auto nombre = [](qint64 v) { return QString::number(v); };
    const qint64 total = NbRecettes;
    const QString crlf = QStringLiteral("\r\n");
    QString m = QStringLiteral("Il y a ") + nombre(compressees.nombre) + QStringLiteral(" recettes compressées (")
                + nombre(compressees.nombre * 100 / total) + QStringLiteral(" %) et ") + nombre(normales.nombre)
                + QStringLiteral(" recettes non compressées (") + nombre(normales.nombre * 100 / total)
                + QStringLiteral(" %).") + crlf;
    m += QStringLiteral("Il y a ") + nombre(personnelles) + QStringLiteral(" recettes personnelles.") + crlf;
    if (compressees.nombre > 0)
        m += QStringLiteral("Le taux moyen de compression est de  ")
             + nombre(compressees.sommeTaux / compressees.nombre) + QStringLiteral(" %, ");
    m += QStringLiteral(" avec un minimum de ") + nombre(compressees.tauxMini) + QStringLiteral(" % et un maximum de ")
         + nombre(compressees.tauxMaxi) + QStringLiteral(" %.") + crlf;
    if (compressees.nombre > 0)
        m += QStringLiteral("La taille moyenne d'une recette compressée est de  ")
             + nombre(compressees.sommeTailles / compressees.nombre) + QStringLiteral(" caractères,");
    m += QStringLiteral(" avec un minimum de ") + nombre(compressees.tailleMini) + QStringLiteral(" et un maximum de ")
         + nombre(compressees.tailleMaxi) + QStringLiteral(" caractères.") + crlf;
    if (normales.nombre > 0)
        m += QStringLiteral("La taille moyenne d'une recette non compressée est de  ")
             + nombre(normales.sommeTailles / normales.nombre) + QStringLiteral(" caractères,");
    m += QStringLiteral(" avec un minimum de ") + nombre(normales.tailleMini) + QStringLiteral(" et un maximum de ")
         + nombre(normales.tailleMaxi) + QStringLiteral(" caractères.");
    return m;
}

QStringList DeplacePhotosOrphelines(QStringList &echecs, const ProgressionEntretien &progression)
{
    echecs.clear();
    // The folder listed once: every JPG and CRY file, by its lower-case name.
    const QString dossierPhotos = DossierLogiciel + QStringLiteral("Photos");
    QHash<QString, QString> photos;
    QStringList ordre;
    const QFileInfoList fichiers = QDir(dossierPhotos).entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                                      QDir::Name);
    for (const QFileInfo &f : fichiers) {
        const QString ext = f.suffix().toUpper();
        if (ext != QLatin1String("JPG") && ext != QLatin1String("CRY"))
            continue;
        const QString cle = f.fileName().toLower();
        if (!photos.contains(cle)) {
            photos.insert(cle, f.fileName());
            ordre.push_back(f.fileName());
        }
    }
    QHash<QString, bool> utilisees;
    const auto existe = [&photos, &dossierPhotos](const QString &nom) {
        const auto it = photos.constFind(nom.toLower());
        return it == photos.constEnd() ? QString() : dossierPhotos + QLatin1Char('/') + it.value();
    };
    // A title is looked up once, however many recipes carry it.
    QSet<QString> titresVus;
    ParcourtEntrees([&](int n, const EntreeRecette &e) {
        if (!titresVus.contains(e.Titre)) {
            titresVus.insert(e.Titre);
            const FichierPhoto p = ChercheFichierPhoto(e.Titre, existe);
            if (p.trouve)
                utilisees.insert(QFileInfo(p.chemin).fileName().toLower(), true);
        }
        if (progression)
            progression(n, NbRecettes);
        return true;
    });

    const QString dossierOrphelines = DossierLogiciel + QStringLiteral("Photos sans recette");
    QDir().mkpath(dossierOrphelines);
    QStringList deplacees;
    QByteArray liste;
    for (const QString &nom : ordre) {
        if (utilisees.contains(nom.toLower()))
            continue;
        // A name already set aside by an earlier run keeps its file: the newcomer takes a free name.
        QString cible = dossierOrphelines + QLatin1Char('/') + nom;
        const QFileInfo fi(nom);
        for (int k = 2; QFileInfo::exists(cible); ++k)
            cible = dossierOrphelines + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(" (")
                    + QString::number(k) + QStringLiteral(").") + fi.suffix();
        liste += Codec1252::encode(QStringLiteral("Photo ne correspondant à aucune recette : ") + nom) + "\r\n";
        if (QFile::rename(dossierPhotos + QLatin1Char('/') + nom, cible))
            deplacees.push_back(nom);
        else
            echecs.push_back(nom);
    }
    if (!RemplaceContenuFichier(DossierLogiciel + QStringLiteral("Photos sans recette.txt"), liste))
        echecs.push_back(QStringLiteral("Photos sans recette.txt"));
    return deplacees;
}
