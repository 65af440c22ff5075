#include "recipes/RechercheParMots.h"
#include "ingredients/AnalyseRecette.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "recipes/CadreTexte.h"
#include "recipes/Categories.h"
#include "recipes/Commentaires.h"
#include "recipes/FichierBrut.h"
#include "recipes/LectureSuivie.h"
#include "recipes/MagasinRecettesInterne.h"
#include "recipes/MagasinRecettes.h"
#include "recipes/MiseAJourRecette.h"
#include "recipes/Photos.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/ReecritureMagasin.h"
#include "shared/ClsCRC32.h"
#include "shared/FonctionsChaine.h"
#include "shared/Tranches.h"
#include <QHash>
#include <map>
#include <cstring>
#include <optional>
#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

using namespace donnees;
using donnees::magasin::decoupeEntrees;

namespace {
// The characters that separate words in whole-word mode (besides the blank): the ten punctuation
// characters, and "#", which stands for a line break in a stored text.
constexpr char kSeparateurs[] = ",.;():[]!'#";

struct Tables {
    std::array<unsigned char, 256> pliage{};
    std::array<bool, 256> separateur{};
    // Capitals the code page lacks (the capital of "µ"), and the byte they fold to.
    QHash<char16_t, unsigned char> capitalesHorsPage;
    Tables()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar c = Codec1252::toUnicode(static_cast<unsigned char>(b));
            const QChar u = QChar(QChar::toUpper(c.unicode()));
            const int ub = Codec1252::fromUnicode(u);
            pliage[size_t(b)] = static_cast<unsigned char>(ub >= 0 ? ub : b);
            if (ub < 0)
                capitalesHorsPage.insert(u.unicode(), static_cast<unsigned char>(b));
        }
        separateur[' '] = true;
        for (const char *s = kSeparateurs; *s; ++s)
            separateur[static_cast<unsigned char>(*s)] = true;
    }
};
const Tables &tables()
{
    static const Tables t;
    return t;
}

// The folded byte of a character of a typed term, -1 when the store cannot hold it.
int octetReplie(QChar c)
{
    const Tables &t = tables();
    const int b = Codec1252::fromUnicode(c);
    if (b >= 0)
        return t.pliage[size_t(b)];
    auto it = t.capitalesHorsPage.constFind(c.unicode());
    return it != t.capitalesHorsPage.constEnd() ? t.pliage[it.value()] : -1;
}

TermesCompiles::Motif compileMotif(const QString &terme)
{
    const Tables &t = tables();
    TermesCompiles::Motif m;
    m.replie.reserve(terme.size());
    for (QChar c : terme) {
        const int b = octetReplie(c);
        if (b < 0) {
            m.possible = false;
            return m;
        }
        m.replie.append(char(b));
    }
    if (m.replie.isEmpty())
        return m;
    // The bytes that fold to the first and to the last byte of the term: at most two in this code page
    // (a letter and its capital); a vector comparison tests both at once.
    auto variantes = [&](unsigned char cible, std::array<unsigned char, 2> &v) {
        int n = 0;
        for (int b = 0; b < 256; ++b)
            if (t.pliage[size_t(b)] == cible) {
                if (n == 2)
                    return false;
                v[size_t(n++)] = static_cast<unsigned char>(b);
            }
        if (n == 1)
            v[1] = v[0];
        return n >= 1;
    };
    m.vectoriel = variantes(static_cast<unsigned char>(m.replie.front()), m.premier)
                  && variantes(static_cast<unsigned char>(m.replie.back()), m.dernier);
    return m;
}

// Bytes [d, d + n) equal, once folded, to the folded term r.
inline bool egalReplie(const unsigned char *d, const unsigned char *r, qint64 n, const unsigned char *pliage)
{
    for (qint64 i = 0; i < n; ++i)
        if (pliage[d[i]] != r[i])
            return false;
    return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same filter as below, 32 candidate starts at a time, on processors that have AVX2 (checked once at
// run time). Returns the offset found, or -1 with *suite set to the first start not yet examined.
__attribute__((target("avx2"))) qint64 chercheAvx2(const unsigned char *d, qint64 n, const TermesCompiles::Motif &m,
                                                 qint64 i, const unsigned char *r, const unsigned char *pliage,
                                                 qint64 *suite)
{
    const qint64 l = m.replie.size();
    const __m256i p0 = _mm256_set1_epi8(char(m.premier[0])), p1 = _mm256_set1_epi8(char(m.premier[1]));
    const __m256i d0 = _mm256_set1_epi8(char(m.dernier[0])), d1 = _mm256_set1_epi8(char(m.dernier[1]));
    while (i + 32 + l - 1 <= n) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + i + l - 1));
        const __m256i ea = _mm256_or_si256(_mm256_cmpeq_epi8(a, p0), _mm256_cmpeq_epi8(a, p1));
        const __m256i eb = _mm256_or_si256(_mm256_cmpeq_epi8(b, d0), _mm256_cmpeq_epi8(b, d1));
        unsigned masque = unsigned(_mm256_movemask_epi8(_mm256_and_si256(ea, eb)));
        while (masque) {
            const int j = __builtin_ctz(masque);
            if (l <= 2 || egalReplie(d + i + j + 1, r + 1, l - 2, pliage))
                return i + j;
            masque &= masque - 1;
        }
        i += 32;
    }
    *suite = i;
    return -1;
}
const bool kAvx2 = __builtin_cpu_supports("avx2");
#endif

// First offset >= depart of the folded term in the folded bytes, -1 when absent.
qint64 chercheMotif(const char *donnees, qint64 n, const TermesCompiles::Motif &m, qint64 depart)
{
    const qint64 l = m.replie.size();
    if (l == 0)
        return depart <= n ? depart : -1;
    const unsigned char *d = reinterpret_cast<const unsigned char *>(donnees);
    const unsigned char *r = reinterpret_cast<const unsigned char *>(m.replie.constData());
    const unsigned char *pliage = tables().pliage.data();
    qint64 i = depart;
#if defined(__x86_64__) && defined(__GNUC__)
    if (m.vectoriel && kAvx2) {
        const qint64 p = chercheAvx2(d, n, m, i, r, pliage, &i);
        if (p >= 0)
            return p;
    }
#endif
#if defined(__SSE2__)
    if (m.vectoriel) {
        // Sixteen candidate starts at a time: the first and the last byte of the term must match (in
        // either case) before the middle is compared.
        const __m128i p0 = _mm_set1_epi8(char(m.premier[0])), p1 = _mm_set1_epi8(char(m.premier[1]));
        const __m128i d0 = _mm_set1_epi8(char(m.dernier[0])), d1 = _mm_set1_epi8(char(m.dernier[1]));
        while (i + 16 + l - 1 <= n) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i + l - 1));
            const __m128i ea = _mm_or_si128(_mm_cmpeq_epi8(a, p0), _mm_cmpeq_epi8(a, p1));
            const __m128i eb = _mm_or_si128(_mm_cmpeq_epi8(b, d0), _mm_cmpeq_epi8(b, d1));
            unsigned masque = unsigned(_mm_movemask_epi8(_mm_and_si128(ea, eb)));
            while (masque) {
                const int j = __builtin_ctz(masque);
                if (l <= 2 || egalReplie(d + i + j + 1, r + 1, l - 2, pliage))
                    return i + j;
                masque &= masque - 1;
            }
            i += 16;
        }
    }
#endif
    for (; i + l <= n; ++i)
        if (pliage[d[i]] == r[0] && egalReplie(d + i + 1, r + 1, l - 1, pliage))
            return i;
    return -1;
}
} // namespace

const std::array<unsigned char, 256> &TablePliage1252()
{
    return tables().pliage;
}

QStringList DecoupeTermesRecherche(const QString &texte, bool modeChaine)
{
    QStringList mots;
    if (modeChaine) {
        DecoupeEnMots(mots, texte, false);
        return mots;
    }
    QString t = texte;
    for (const char *s = kSeparateurs; *s; ++s)
        t.replace(QLatin1Char(*s), QLatin1Char(' '));
    DecoupeEnMots(mots, t, true);
    // A blank in front of the first word makes an empty field: it is no word.
    QStringList r{QString()};
    for (qsizetype i = 1; i + 1 < mots.size(); ++i)
        if (!mots[i].isEmpty())
            r << mots[i];
    r << QString();
    return r;
}

bool TermesSansMot(const QString &texte, bool modeChaine)
{
    if (texte.isEmpty())
        return false;
    if (modeChaine)
        return texte.count(QLatin1Char(' ')) == texte.size();
    return DecoupeTermesRecherche(texte, false).size() <= 2;
}

TermesCompiles::TermesCompiles(const QStringList &mots, bool modeChaine) : m_modeChaine(modeChaine)
{
    for (qsizetype i = 1; i + 1 < mots.size(); ++i) {
        m_motifs.push_back(compileMotif(mots[i]));
        if (modeChaine)
            break;
    }
}

int TermesCompiles::cherche(const char *d, qint64 n) const
{
    if (m_modeChaine) {
        if (m_motifs.empty())
            return 0;
        const Motif &m = m_motifs.front();
        if (!m.possible)
            return 0;
        const qint64 p = chercheMotif(d, n, m, 0);
        return p < 0 ? 0 : int(std::min<qint64>(p + 1, INT_MAX));
    }
    const std::array<bool, 256> &sep = tables().separateur;
    const unsigned char *u = reinterpret_cast<const unsigned char *>(d);
    int r = 0;
    for (const Motif &m : m_motifs) {
        if (!m.possible || m.replie.isEmpty())
            return 0;
        const qint64 l = m.replie.size();
        qint64 p = 0;
        for (;;) {
            p = chercheMotif(d, n, m, p);
            if (p < 0)
                return 0;
            if ((p == 0 || sep[u[p - 1]]) && (p + l == n || sep[u[p + l]]))
                break;
            ++p;
        }
        r = int(std::min<qint64>(p + 2, INT_MAX));
    }
    return r;
}

int ChercheEquivalence(const QString &ChaineSource, const QStringList &MotsCherches, bool modeChaine)
{
    const TermesCompiles t(MotsCherches, modeChaine);
    return t.cherche(Codec1252::encode(ChaineSource));
}

void BornesClasseIngredients(int classe, int &basse, int &haute)
{
    static constexpr int bornes[5][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 13}, {14, 100}};
    if (classe < 0 || classe > 4) {
        basse = haute = 0;
        return;
    }
    basse = bornes[classe][0];
    haute = bornes[classe][1];
}

namespace {
// A file read front to back in large blocks, so that a scan of the whole store reads each byte once,
// with plain reads and a bounded memory.
class LecteurSequentiel {
public:
    bool ouvre(const QString &chemin)
    {
        if (!m_f.ouvreLecture(chemin))
            return false;
        m_taille = m_f.taille();
        m_tampon.resize(qint64(4) << 20);
        return m_taille >= 0;
    }
    // Makes n bytes available from the cursor; false at the end of the file.
    bool assure(qint64 n)
    {
        if (m_fin - m_debut >= n)
            return true;
        if (m_base + m_fin >= m_taille)
            return false;
        // Keeps the unread bytes, moved to the front, and reads behind them.
        const qint64 reste = m_fin - m_debut;
        if (reste > 0)
            std::memmove(m_tampon.data(), m_tampon.constData() + m_debut, size_t(reste));
        m_base += m_debut;
        m_debut = 0;
        m_fin = reste;
        if (n > m_tampon.size())
            m_tampon.resize(n);
        const qint64 voulu = std::min<qint64>(m_tampon.size() - m_fin, m_taille - m_base - m_fin);
        const qint64 lu = voulu > 0 ? m_f.litA(m_base + m_fin, m_tampon.data() + m_fin, voulu) : 0;
        if (lu < 0)
            return false;
        m_fin += lu;
        return m_fin - m_debut >= n;
    }
    // Bytes available from the cursor (after assure).
    qint64 disponible() const { return m_fin - m_debut; }
    const char *curseur() const { return m_tampon.constData() + m_debut; }
    void avance(qint64 n) { m_debut += n; }
    bool finFichier() const { return m_base + m_fin >= m_taille; }

    // The next n lines (CR LF, lone CR or lone LF end a line, as ParcourtLignes reads them), all held in
    // the buffer together: d[i] and l[i] stay valid until the next read. False at the end of the file.
    bool lignes(int nb, const char **d, qint64 *l)
    {
        for (;;) {
            const qint64 dispo = disponible();
            const char *c = curseur();
            const bool fin = finFichier();
            qint64 i = 0;
            int k = 0;
            while (k < nb) {
                if (i >= dispo)
                    break;
                const qint64 j = ChercheFinDeLigne(c, i, dispo);
                qint64 suivant;
                if (j >= dispo) {
                    if (!fin)
                        break;
                    suivant = dispo;
                } else if (c[j] == '\r') {
                    if (j + 1 < dispo)
                        suivant = c[j + 1] == '\n' ? j + 2 : j + 1;
                    else if (fin)
                        suivant = j + 1;
                    else
                        break;
                } else {
                    suivant = j + 1;
                }
                d[k] = c + i;
                l[k] = j - i;
                ++k;
                i = suivant;
            }
            if (k == nb) {
                avance(i);
                return true;
            }
            if (fin || (!assure(std::max<qint64>(dispo * 2, dispo + 65536)) && disponible() == dispo))
                return false;
        }
    }

private:
    FichierBrut m_f;
    QByteArray m_tampon;
    qint64 m_taille = 0;
    qint64 m_base = 0;   // file offset of m_tampon[0]
    qint64 m_debut = 0;  // cursor in m_tampon
    qint64 m_fin = 0;    // bytes of m_tampon holding data
};

// One recipe as the scan compares it: the six entry lines and the stored text, as bytes.
struct RecetteBrute {
    QByteArray stockage[6];       // owns the bytes when the recipe was read by number
    const char *champ[6] = {};
    qint64 longueur[6] = {};
    QByteArray stockageTexte;
    const char *texte = nullptr;  // body without "[Perso]"
    qint64 longueurTexte = 0;
    bool personnelle = false;
    bool texteLu = false;
};

QString decodeChamp(const RecetteBrute &r, int i)
{
    return Codec1252::decode(QByteArray::fromRawData(r.champ[i], r.longueur[i]));
}

EntreeRecette decodeEntree(const RecetteBrute &r)
{
    EntreeRecette e{decodeChamp(r, 0), decodeChamp(r, 1), decodeChamp(r, 2),
                    decodeChamp(r, 3), decodeChamp(r, 4), decodeChamp(r, 5)};
    if (e.TypePlat.isEmpty())
        e.TypePlat = QStringLiteral("2");
    return e;
}

// The scan of one search: filters, zones, hit, replacement.
class Recherche {
public:
    Recherche(const CriteresRechercheMots &c, ResultatRechercheMots &r)
        : m_c(c), m_r(r), m_termes(DecoupeTermesRecherche(c.texteCherche, c.modeChaine), c.modeChaine)
    {
        if (c.avecPhoto)
            m_photos.emplace();
    }
    bool besoinTexte() const { return m_c.texte; }
    // The conclusion needs the text's bytes (the comment looked up by the text, the replacement in it).
    bool conclusionAvecTexte() const { return m_c.texte && (m_c.commentees || m_c.remplacer); }

    // Which zones matched, and whether the recipe is a hit by them.
    struct Zones {
        bool titre = false, texte = false, categories = false;
        bool rejet = false;
    };

    void traite(int n, RecetteBrute &r)
    {
        Zones z;
        if (evalue(r, z))
            conclut(n, r, z, decodeEntree(r));
    }

    // The filters that only look at the recipe's bytes, and the zones: false when the recipe is neither a
    // hit nor to be changed. Touches nothing but its arguments, so the scan threads call it side by side.
    bool evalue(const RecetteBrute &r, Zones &z) const
    {
        if (m_c.texte) {
            if (!r.texteLu)
                return false;
            if (m_c.personnelles && !r.personnelle)
                return false;
        }
        if (m_c.filtreIngredients) {
            const double v = ValeurNombre(decodeChamp(r, 4));
            if (v < m_c.borneBasse || v > m_c.borneHaute)
                return false;
        }
        // Zones: the state is empty (nothing searched), rejected or matched.
        enum class Etat { Vide, Rejet, Trouve } etat = Etat::Vide;
        const bool avecTermes = !m_c.texteCherche.isEmpty();
        if (m_c.titre && avecTermes) {
            if (m_termes.cherche(r.champ[0], r.longueur[0]) < 1) {
                etat = Etat::Rejet;
            } else {
                z.titre = true;
                etat = Etat::Trouve;
            }
        }
        auto zone = [&](bool trouve, bool &marque) {
            if (!trouve) {
                if (etat == Etat::Vide || (etat == Etat::Trouve && m_c.condition_Et))
                    etat = Etat::Rejet;
            } else {
                marque = true;
                etat = Etat::Trouve;
            }
        };
        if (m_c.texte && avecTermes && (!m_c.condition_Et || etat != Etat::Rejet))
            zone(m_termes.cherche(r.texte, r.longueurTexte) >= 1, z.texte);
        if (m_c.categories && avecTermes && (!m_c.condition_Et || etat != Etat::Rejet))
            zone(m_termes.cherche(r.champ[2], r.longueur[2]) + m_termes.cherche(r.champ[3], r.longueur[3]) >= 1,
                 z.categories);
        z.rejet = etat == Etat::Rejet;
        // Every zone that matched is replaced, hit or not: with "Et", a title that matched is replaced
        // and counted even when the text then rejects the recipe, which is not listed.
        return !z.rejet || aRemplacer(z);
    }

    // The rest, in recipe order on the calling thread: the photo and comment filters, the dish type, the
    // replacement and the hit. e: the recipe's entry, decoded.
    void conclut(int n, const RecetteBrute &r, const Zones &z, EntreeRecette e)
    {
        if (m_photos && !ChercheFichierPhoto(e.Titre, *m_photos).trouve)
            return;
        if (m_c.texte && m_c.commentees) {
            const QString texte = Codec1252::decode(QByteArray::fromRawData(r.texte, r.longueurTexte));
            if (LitCommentaire(clsCRC32::CRCdeChaine(texte)).isEmpty())
                return;
        }
        // A dish type with no row of the table has no node to go under: never a hit, never changed.
        if (TypePlatValide(e.TypePlat) == 0)
            return;
        if (aRemplacer(z))
            remplace(n, r, e, z.titre, z.texte, z.categories);
        if (z.rejet)
            return;
        m_r.trouvailles.push_back({n, std::move(e)});
    }

private:
    bool aRemplacer(const Zones &z) const { return m_c.remplacer && (z.titre || z.texte || z.categories); }

    void remplace(int n, const RecetteBrute &r, EntreeRecette &e, bool titre, bool texte, bool categories)
    {
        ChangementMots ch;
        ch.numero = n;
        ch.avant = e;
        bool change = false;
        auto remplaceDans = [&](QString &s) {
            if (!RemplaceTexte(s, m_c.texteCherche, m_c.remplacement, false, -1))
                return false;
            ++m_r.nbRemplacements;
            change = true;
            return true;
        };
        if (titre)
            remplaceDans(e.Titre);
        if (texte) {
            QString t = Codec1252::decode(QByteArray::fromRawData(r.texte, r.longueurTexte));
            QString nouveau = t;
            if (RemplaceTexte(nouveau, m_c.texteCherche, m_c.remplacement, false, -1)) {
                // A text the recipe window could no longer store is left as it is.
                if (FormeAffichee(nouveau).size() > TailleMaxiRecette) {
                    ++m_r.nbTextesTropLongs;
                } else {
                    ++m_r.nbRemplacements;
                    change = true;
                    ch.texteChange = true;
                    ch.texteStocke = nouveau;
                }
            }
            if (!ch.texteChange)
                ch.texteStocke = t;
            ch.personnelle = r.personnelle;
        }
        if (categories) {
            remplaceDans(e.Categorie1);
            remplaceDans(e.Categorie2);
        }
        if (!change)
            return;
        ch.entree = e;
        if (!texte || !r.texteLu) {
            // The text is stored again as it is: read it now (only for the recipes that change).
            EntreeRecette lue;
            if (!LitRecette(n, lue, ch.texteStocke, ch.personnelle))
                return;
        }
        m_r.changements.push_back(std::move(ch));
    }

    const CriteresRechercheMots &m_c;
    ResultatRechercheMots &m_r;
    TermesCompiles m_termes;
    std::optional<CataloguePhotos> m_photos;
};

// The body of one stored item at the cursor of the text file; false when the item is damaged.
bool litItem(LecteurSequentiel &textes, RecetteBrute &r)
{
    if (!textes.assure(3) && textes.disponible() < 3)
        return false;
    textes.assure(8);
    int h = 0;
    qint64 b = 0;
    if (!EnTeteTexteRecette(textes.curseur(), textes.disponible(), h, b))
        return false;
    if (!textes.assure(h + b))
        return false;
    const char *corps = textes.curseur() + h;
    r.personnelle = b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0;
    r.texte = r.personnelle ? corps + 7 : corps;
    r.longueurTexte = r.personnelle ? b - 7 : b;
    r.texteLu = true;
    textes.avance(h + b);
    return true;
}

// Reads recipe n by number (listed mode, and the fallback of a damaged sequential read).
bool litParNumero(int n, bool avecTexte, RecetteBrute &r)
{
    bool ok = false;
    const EntreeRecette e = LitFicheRecette(n, true, true, &ok);
    if (!ok)
        return false;
    const QString *champs[6] = {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2,
                                &e.NbIngredientsRecette, &e.TypePlat};
    for (int i = 0; i < 6; ++i) {
        r.stockage[i] = Codec1252::encode(*champs[i]);
        r.champ[i] = r.stockage[i].constData();
        r.longueur[i] = r.stockage[i].size();
    }
    r.texteLu = false;
    if (avecTexte) {
        const EnregIndexTexte idx = LitEnregIndexTexte(n);
        if (idx.Taille < 3)
            return true;
        bool stocke = false;
        bool perso = false;
        r.stockageTexte = Codec1252::encode(LitTexteRecette(qint64(std::llround(idx.Position)), idx.Taille, stocke, perso));
        r.texte = r.stockageTexte.constData();
        r.longueurTexte = r.stockageTexte.size();
        r.personnelle = perso;
        r.texteLu = true;
    }
    return true;
}

// What the scan threads keep of a recipe that the zones and the byte filters did not set aside, for the
// calling thread to conclude in recipe order.
struct Candidat {
    int n = 0;
    bool aRelire = false; // its text does not read at its record: read by number on the calling thread
    Recherche::Zones zones;
    EntreeRecette entree;
    qint64 debutTexte = 0, longueurTexte = 0; // its text among the tranche's bytes, when kept
    bool personnelle = false, texteLu = false;
};
struct TrancheMots {
    std::vector<Candidat> candidats; // in recipe order
    std::vector<char> textes;
    std::vector<char> entrees; // the entries being cut
};

// What a scan in tranches works in, kept from one scan to the next: copies of the store's indexes and the
// candidates of the tranches read ahead, several megabytes for a large store, whose first writes into fresh
// memory would cost more than the copies themselves. A scan started while another one holds them (from its
// progress callback) takes its own.
struct MemoireScan {
    std::vector<qint64> debuts;
    std::vector<EnregIndexTexte> enregs;
    std::vector<TrancheMots> lues;
};
class Reserves {
public:
    Reserves() : m_m(prise().exchange(nullptr))
    {
        m_propre = !m_m;
        if (m_propre)
            m_m = new MemoireScan;
    }
    ~Reserves()
    {
        if (m_propre)
            delete m_m;
        else
            prise().store(m_m);
    }
    Reserves(const Reserves &) = delete;
    Reserves &operator=(const Reserves &) = delete;
    MemoireScan *operator->() const { return m_m; }

private:
    static std::atomic<MemoireScan *> &prise()
    {
        static MemoireScan gardee;
        static std::atomic<MemoireScan *> libre{&gardee};
        return libre;
    }
    MemoireScan *m_m;
    bool m_propre = false;
};

// Room for the hits of the next tranche (at most `candidats` more), sized for the hits the rest of the store
// will give at the rate of the recipes scanned so far (`vues` of `total`), so that the list is not moved to
// a new block at each doubling: first writes into fresh memory cost more than the scan of a tranche.
void reserveTrouvailles(std::vector<TrouvailleMots> &t, size_t candidats, int vues, int total, int limite)
{
    const size_t voulu = t.size() + candidats;
    if (voulu <= t.capacity())
        return;
    const size_t plafond = size_t(std::max(std::min(total, limite), 0));
    const size_t estime = size_t(double(voulu) * total / std::max(vues, 1) * 1.125) + 64;
    t.reserve(std::max(voulu, std::min(std::max(estime, 2 * t.capacity()), plafond)));
}

// The scan of every recipe by tranches of consecutive recipes on several threads (RepartitTranchesEnOrdre):
// the threads read and match tranches side by side while the calling thread concludes the candidates of
// those read, in recipe order, asks for the progress and checks the limit, exactly where the scan of one
// recipe after another would. The entries are read and cut at the starts the count found; the texts are
// read at their content-index records, which must lie end to end over the whole file. False when those are
// not known for the files as they are: the caller scans one recipe after another.
bool parcourtEnTranches(Recherche &recherche, const CriteresRechercheMots &c, const ProgressionRechercheMots &progression,
                        ResultatRechercheMots &resultat)
{
    const int total = NbRecettes;
    Reserves reserves;
    std::vector<qint64> &debuts = reserves->debuts;
    if (total <= 0 || !DebutsEntreesConnus(debuts))
        return false;
    FichierBrut entrees, textes;
    if (!entrees.ouvreLecture(CheminsFichiers.CheminRecettes) || entrees.taille() != debuts.back())
        return false;
    const bool avecTexte = recherche.besoinTexte();
    std::vector<EnregIndexTexte> &enregs = reserves->enregs;
    qint64 tailleTextes = 0;
    if (avecTexte) {
        if (!textes.ouvreLecture(CheminsFichiers.CheminRecettes2))
            return false;
        tailleTextes = textes.taille();
        // A copy: the progress callback may let events run that change the store and its caches.
        const std::vector<EnregIndexTexte> &index = EnregistrementsIndexTexte();
        enregs.assign(index.begin(), index.end());
        if (enregs.size() < size_t(total))
            return false;
        double attendue = 1;
        for (int i = 0; i < total; ++i) {
            if (!(enregs[size_t(i)].Position == attendue) || !(enregs[size_t(i)].Taille >= 3))
                return false;
            attendue += enregs[size_t(i)].Taille;
        }
        if (!(attendue <= double(tailleTextes) + 1))
            return false;
    }
    const bool garderTexte = recherche.conclusionAvecTexte();

    constexpr int kRecettesParTranche = 2048;
    // The texts are read in blocks small enough to stay in the core's cache between the copy and the search.
    constexpr qint64 kBlocTextes = qint64(128) << 10;
    const int fils = FilsDisponibles(8);
    const int enAvance = 4 * fils;
    const TranchesDeRecettes decoupe{total, kRecettesParTranche};
    const int nbTranches = decoupe.nombre();
    std::vector<TrancheMots> &lues = reserves->lues;
    lues.resize(static_cast<size_t>(std::min(enAvance, nbTranches)));
    bool partagesOuverts = false;
    const auto lit = [&](int t) {
        const int premier = decoupe.premier(t), dernier = decoupe.dernier(t);
        TrancheMots &tranche = lues[size_t(t % enAvance)];
        tranche.candidats.clear();
        tranche.textes.clear();
        std::optional<LectureSuivie> lecture;
        if (avecTexte) {
            const EnregIndexTexte &a = enregs[size_t(premier - 1)], &z = enregs[size_t(dernier - 1)];
            lecture.emplace(textes, tailleTextes,
                            std::min(kBlocTextes, LectureSuivie::blocPour(qint64(a.Position) - 1, qint64(z.Position - 1 + z.Taille))));
        }
        const auto parEntree = [&](int n, const EntreeBrute &e) {
            RecetteBrute r;
            for (int i = 0; i < 6; ++i) {
                r.champ[i] = e.champs[i].data();
                r.longueur[i] = qint64(e.champs[i].size());
            }
            if (avecTexte) {
                const qint64 p = qint64(enregs[size_t(n - 1)].Position) - 1;
                const qint64 l = qint64(enregs[size_t(n - 1)].Taille);
                const char *item = lecture->octets(p, l);
                int h = 0;
                qint64 b = 0;
                if (!(item && EnTeteTexteRecette(item, std::min<qint64>(8, l), h, b) && h + b == l)) {
                    Candidat a;
                    a.n = n;
                    a.aRelire = true;
                    tranche.candidats.push_back(std::move(a));
                    return true;
                }
                const char *corps = item + h;
                r.personnelle = b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0;
                r.texte = r.personnelle ? corps + 7 : corps;
                r.longueurTexte = r.personnelle ? b - 7 : b;
                r.texteLu = true;
            }
            Candidat k;
            if (!recherche.evalue(r, k.zones))
                return true;
            k.n = n;
            k.entree = decodeEntree(r);
            k.personnelle = r.personnelle;
            k.texteLu = r.texteLu;
            if (garderTexte && r.texteLu) {
                k.debutTexte = qint64(tranche.textes.size());
                k.longueurTexte = r.longueurTexte;
                tranche.textes.insert(tranche.textes.end(), r.texte, r.texte + r.longueurTexte);
            }
            tranche.candidats.push_back(std::move(k));
            return true;
        };
        // The entries read a few hundred at a time into the slot's buffer: a mapping of the file would
        // fault its pages in again at every scan, at a higher cost than the copy.
        constexpr int kEntreesParLecture = 256;
        for (int a = premier; a <= dernier; a += kEntreesParLecture) {
            const int b = std::min(dernier, a + kEntreesParLecture - 1);
            const qint64 debut = debuts[size_t(a - 1)], longueur = debuts[size_t(b)] - debut;
            tranche.entrees.resize(size_t(longueur));
            if (entrees.litA(debut, tranche.entrees.data(), longueur) == longueur) {
                decoupeEntrees(tranche.entrees.data(), longueur, a - 1, b, parEntree);
                continue;
            }
            // Unread: each entry is read by number on the calling thread, whose readers report the error.
            for (int n = a; n <= b; ++n) {
                Candidat x;
                x.n = n;
                x.aRelire = true;
                tranche.candidats.push_back(std::move(x));
            }
        }
    };
    // Concluded in order, on the calling thread.
    const auto rend = [&](int t) {
        const int premier = decoupe.premier(t), dernier = decoupe.dernier(t);
        TrancheMots &tranche = lues[size_t(t % enAvance)];
        reserveTrouvailles(resultat.trouvailles, tranche.candidats.size(), dernier, total, c.limite);
        size_t k = 0;
        for (int n = premier; n <= dernier; ++n) {
            if (int(resultat.trouvailles.size()) >= c.limite) {
                resultat.limiteAtteinte = true;
                return false;
            }
            if (progression && ((n - 1) & 255) == 0
                && !progression(n, int(double(n) / total * 100), int(resultat.trouvailles.size()))) {
                resultat.arrete = true;
                return false;
            }
            if (k >= tranche.candidats.size() || tranche.candidats[k].n != n)
                continue;
            Candidat &a = tranche.candidats[k++];
            RecetteBrute r;
            if (a.aRelire) {
                // What the block reads cannot tell, the reading by number decides (its readers report a
                // damaged store), as the scan of one recipe after another does.
                if (!partagesOuverts) {
                    OuvreIndexTitre();
                    OuvreFichierTitre();
                    partagesOuverts = true;
                }
                if (litParNumero(n, avecTexte, r))
                    recherche.traite(n, r);
                continue;
            }
            r.texteLu = a.texteLu;
            r.personnelle = a.personnelle;
            r.texte = tranche.textes.data() + a.debutTexte;
            r.longueurTexte = a.longueurTexte;
            recherche.conclut(n, r, a.zones, std::move(a.entree));
        }
        return true;
    };
    RepartitTranchesEnOrdre(nbTranches, fils, enAvance, lit, rend);
    if (partagesOuverts) {
        FermeIndexTitre();
        FermeFichierTitre();
    }
    return true;
}
} // namespace

bool ParcourtRechercheMots(const CriteresRechercheMots &c, const ProgressionRechercheMots &progression,
                           ResultatRechercheMots &resultat)
{
    resultat = {};
    Recherche recherche(c, resultat);
    const auto limiteAtteinte = [&] { return int(resultat.trouvailles.size()) >= c.limite; };

    if (c.modeListe) {
        const int total = int(c.listees.size());
        OuvreIndexTitre();
        OuvreFichierTitre();
        for (int pos = 0; pos < total; ++pos) {
            if (limiteAtteinte()) {
                resultat.limiteAtteinte = true;
                break;
            }
            const int n = c.listees[size_t(pos)];
            if (progression && !progression(pos + 1, int(double(pos) / total * 100), int(resultat.trouvailles.size()))) {
                resultat.arrete = true;
                break;
            }
            if (n < 1 || n > NbRecettes)
                continue;
            RecetteBrute r;
            if (litParNumero(n, recherche.besoinTexte(), r))
                recherche.traite(n, r);
        }
        FermeIndexTitre();
        FermeFichierTitre();
        return true;
    }

    if (parcourtEnTranches(recherche, c, progression, resultat))
        return true;
    LecteurSequentiel entrees, textes;
    if (!entrees.ouvre(CheminsFichiers.CheminRecettes))
        return false;
    const bool avecTexte = recherche.besoinTexte();
    if (avecTexte && !textes.ouvre(CheminsFichiers.CheminRecettes2))
        return false;
    bool sequentiel = true;
    bool partagesOuverts = false;
    for (int n = 1; n <= NbRecettes; ++n) {
        if (limiteAtteinte()) {
            resultat.limiteAtteinte = true;
            break;
        }
        if (progression && ((n - 1) & 255) == 0
            && !progression(n, int(double(n) / NbRecettes * 100), int(resultat.trouvailles.size()))) {
            resultat.arrete = true;
            break;
        }
        RecetteBrute r;
        bool lue = sequentiel;
        if (sequentiel) {
            lue = entrees.lignes(6, r.champ, r.longueur);
            if (lue && avecTexte)
                lue = litItem(textes, r);
        }
        if (!lue) {
            // The files do not read as a sequence any more (a damaged item, a short file): the rest is read
            // by number, through the indexes, whose readers report a damaged store.
            sequentiel = false;
            if (!partagesOuverts) {
                OuvreIndexTitre();
                OuvreFichierTitre();
                partagesOuverts = true;
            }
            r = RecetteBrute{};
            if (!litParNumero(n, avecTexte, r))
                continue;
        }
        recherche.traite(n, r);
    }
    if (partagesOuverts) {
        FermeIndexTitre();
        FermeFichierTitre();
    }
    return true;
}

BilanRemplacement AppliqueRemplacements(ResultatRechercheMots &resultat)
{
    BilanRemplacement bilan;
    if (resultat.changements.empty())
        return bilan;
    std::map<int, ModificationRecette> modifications;
    for (const ChangementMots &c : resultat.changements) {
        ModificationRecette m;
        m.entree = c.entree;
        m.texteStocke = c.texteStocke;
        m.personnelle = c.personnelle;
        modifications.emplace(c.numero, std::move(m));
    }
    if (!ReecritMagasin(modifications, QStringLiteral("remplacement"))) {
        // Nothing was written: the hits are listed as they are stored.
        std::map<int, const EntreeRecette *> avant;
        for (const ChangementMots &c : resultat.changements)
            avant.emplace(c.numero, &c.avant);
        for (TrouvailleMots &t : resultat.trouvailles) {
            auto it = avant.find(t.numero);
            if (it != avant.end())
                t.entree = *it->second;
        }
        resultat.changements.clear();
        resultat.nbRemplacements = 0;
        return bilan;
    }
    bilan.ecrit = true;
    RecetteSauveeAvant = true;
    for (const ChangementMots &c : resultat.changements) {
        bilan.numeros.push_back(c.numero);
        if (c.avant.Titre != c.entree.Titre)
            bilan.photosLaissees << RenommePhotosTitre(c.avant.Titre, c.entree.Titre);
        if (c.avant.Categorie1 != c.entree.Categorie1 || c.avant.Categorie2 != c.entree.Categorie2)
            bilan.categoriesChangees = true;
    }
    if (bilan.categoriesChangees)
        EcritIndexCategories();
    return bilan;
}

QString TexteBilanRemplacement(const CriteresRechercheMots &criteres, const ResultatRechercheMots &resultat,
                               const BilanRemplacement &bilan)
{
    QStringList lignes;
    if (resultat.nbRemplacements > 0)
        lignes << TexteSelonNombre(resultat.nbRemplacements, QStringLiteral("# remplacement effectué."),
                                   QStringLiteral("# remplacements effectués."));
    if (!criteres.remplacer)
        return lignes.join(QLatin1Char('\r'));
    if (resultat.nbTextesTropLongs > 0)
        lignes << TexteSelonNombre(resultat.nbTextesTropLongs,
                                   QStringLiteral("# texte n'a pas été modifié : le remplacement l'aurait porté "
                                                  "au-delà de ")
                                       + QString::number(TailleMaxiRecette) + QStringLiteral(" caractères."),
                                   QStringLiteral("# textes n'ont pas été modifiés : le remplacement les aurait "
                                                  "portés au-delà de ")
                                       + QString::number(TailleMaxiRecette) + QStringLiteral(" caractères."));
    if (resultat.limiteAtteinte)
        lignes << QStringLiteral("La recherche s'est arrêtée à la limite de ") + QString::number(criteres.limite)
                      + QStringLiteral(" correspondances : relancez-la pour remplacer dans les recettes suivantes.");
    if (resultat.arrete)
        lignes << QStringLiteral("La recherche a été stoppée : les recettes suivantes n'ont pas été examinées.");
    if (!bilan.photosLaissees.isEmpty())
        lignes << QStringLiteral("Photos non renommées (le nom du nouveau titre est déjà pris) : ")
                      + bilan.photosLaissees.join(QStringLiteral(", "));
    return lignes.join(QLatin1Char('\r'));
}
