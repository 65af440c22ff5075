#include "ingredients/AnalyseRecette.h"
#include "ingredients/AnalyseQuantites.h"
#include "ingredients/BaseIngredients.h"
#include "ingredients/CategoriesIngredients.h"
#include "ingredients/FichiersRegles.h"
#include "ingredients/MarquageTermes.h"
#include "platform/CheminsFichiers.h"
#include "recipes/EntreeRecette.h"
#include "recipes/EtatLogiciel.h"
#include "recipes/FichierBrut.h"
#include "recipes/MagasinRecettes.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"
#include "shared/ListeAuto.h"
#include <algorithm>
#include <cmath>
#include <optional>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

QString DonneesDietetiques;
ResultatAnalyse DerniereAnalyse;
std::function<void()> ColorationAnalyse;
std::function<void(const QString &)> StatutAnalyse;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// At most this many hits are recorded per analysis, and this many bracketed spans form zones.
constexpr int kOccurrencesMax = 500;
constexpr int kZonesMax = 500;
// Stands for a "!" of the recipe text while the protected phrases are marked (a noncharacter).
constexpr QChar kPointExclamationTexte(char16_t(0xFFFF));

int entier16(double v)
{
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0))
        return -32768;
    if (r > 32767.0)
        return 32767;
    return int(r);
}

// ---- Index of the searched names ----

// Names and text are searched with their hyphens as blanks: "chou fleur" is "chou-fleur", "petits-pois"
// is "petits pois". The length stays, so positions do too.
QString sansTraitsDUnion(QString texte)
{
    texte.replace(QLatin1Char('-'), QLatin1Char(' '));
    return texte;
}

// A word in the plural as French writes it: "chou" → "choux", "oiseau" → "oiseaux", "vert" → "verts";
// a word ending in s, x or z stays. In a hyphenated word each part takes the plural ("chou-fleur" →
// "choux-fleurs") except a prefix that never does ("extra-fin" → "extra-fins"); a hyphenated phrase
// holding a preposition ("cœur-de-bœuf") stays as it is.
QString motAuPluriel(const QString &mot)
{
    static const QSet<QString> prepositions = {"de", "d", "à", "au", "aux", "en"};
    static const QSet<QString> prefixesInvariables = {"extra", "demi", "mi", "semi", "non", "mini", "ultra", "super"};
    static const QSet<QString> enOux = {"chou", "genou", "caillou", "bijou", "hibou", "joujou", "pou"};
    if (mot.contains(QLatin1Char('-'))) {
        QStringList parties = mot.split(QLatin1Char('-'));
        for (const QString &p : parties)
            if (prepositions.contains(Minuscules(p)))
                return mot;
        for (QString &p : parties)
            if (!prefixesInvariables.contains(Minuscules(p)))
                p = motAuPluriel(p);
        return parties.join(QLatin1Char('-'));
    }
    const QString m = Minuscules(mot);
    if (m.isEmpty() || m.endsWith(QLatin1Char('s')) || m.endsWith(QLatin1Char('x')) || m.endsWith(QLatin1Char('z')))
        return mot;
    if ((m.endsWith(QLatin1String("au")) || m.endsWith(QLatin1String("eu"))) && m != QLatin1String("bleu"))
        return mot + QLatin1Char('x');
    if (enOux.contains(m))
        return mot + QLatin1Char('x');
    if (m.endsWith(QLatin1String("al")) && m.size() > 3)
        return mot.left(mot.size() - 2) + QLatin1String("aux");
    return mot + QLatin1Char('s');
}

// A compound name as cooks write it in the plural: every word before its complement takes the plural
// ("piment oiseau" → "piments oiseaux", "sucre en morceaux" → "sucres en morceaux", "piment d
// Espelette" → "piments d Espelette"); empty for a name of one word, or when no word changes.
QString pluralDeCuisinier(const QString &nom)
{
    static const QSet<QString> coupures = {"de", "d", "du", "des", "en", "à", "au", "aux", "la", "le", "l",
                                           "pour", "sans", "et", "ou", "sur", "avec"};
    QStringList mots = nom.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (mots.size() < 2)
        return {};
    bool change = false;
    for (QString &m : mots) {
        if (coupures.contains(Minuscules(m)))
            break;
        if (std::any_of(m.begin(), m.end(), [](QChar c) { return !c.isLetter() && c != QLatin1Char('-'); }))
            break;
        const QString pl = motAuPluriel(m);
        change = change || pl != m;
        m = pl;
    }
    return change ? mots.join(QLatin1Char(' ')) : QString();
}

// A name as the index searches it: " NAME " upper-cased, its hyphens as blanks (Majuscules and
// sansTraitsDUnion in one pass).
std::u16string aiguilleDe(const QString &nom)
{
    std::u16string a;
    a.reserve(size_t(nom.size()) + 2);
    a.push_back(u' ');
    for (const QChar c : nom) {
        const char16_t m = char16_t(QChar::toUpper(c.unicode()));
        a.push_back(m == u'-' ? u' ' : m);
    }
    a.push_back(u' ');
    return a;
}

// Every searched name of the base as " NAME " upper-cased, grouped by its first word, so that one pass
// over the text finds every occurrence of every name. Built once per state of the base in memory.
struct IndexNoms {
    quint64 generation = 0;
    const InstantaneIngredients *instantane = nullptr;
    std::vector<std::u16string> aiguilles;
    std::vector<int> idSing, idPlur; // per record (record n at n - 1); -1 = not searched
    std::vector<int> cibles;         // per name: the food it stands for, -2 for more than one
    // Per name: the name whose occurrences it counts as (itself, or for a compound name written in the
    // plural as cooks write it, the record's own plural or singular name).
    std::vector<int> renvois;
    // Per record: its compound name and the searched plural form made for it ("" when none), kept
    // from one building of the index to the next: a base read again holds the same names in the same
    // order, and the form is made again only for a name that changed.
    std::vector<std::pair<QString, std::u16string>> plurielsConnus;
    std::unordered_map<std::u16string_view, std::vector<int>> parCle;
    // Tolerant match of a first word typed with other accents or none ("pate") or with one slip
    // ("farrine", "parmezan"): the first words without their accents, by first letter, last letter
    // and length (a slip keeps the first two).
    // Each entry: (form, start of the folded word in plis, the first word as the base writes it),
    // sorted by form; built once with the index, without an allocation per word.
    struct ClePliee {
        quint64 forme;
        size_t debut;
        std::u16string_view cle;
        bool operator<(const ClePliee &a) const { return forme < a.forme; }
    };
    std::vector<ClePliee> clesPliees;
    std::u16string plis;
    static quint64 forme(char16_t premiere, char16_t derniere, size_t longueur)
    {
        return (quint64(premiere) << 48) | (quint64(derniere) << 32) | quint64(longueur);
    }
    // Per name: 0-based positions of its leading blank, and the length found in the text (that of the
    // name, or of the word typed otherwise and the rest of the name).
    std::vector<std::vector<std::pair<int, int>>> occurrences;
    std::vector<int> touches;
    std::u16string textePlie;

    void construit(const InstantaneIngredients &inst)
    {
        instantane = &inst;
        generation = inst.generation;
        aiguilles.clear();
        cibles.clear();
        parCle.clear();
        const int n = inst.nombre();
        idSing.assign(size_t(n), -1);
        idPlur.assign(size_t(n), -1);
        std::unordered_map<std::u16string, int> ids;
        // Two names a record and a plural made for most compound names: reserved once.
        ids.reserve(size_t(2 * n));
        aiguilles.reserve(size_t(3 * n));
        parCle.reserve(size_t(3 * n));
        auto id = [&](const QString &nom) -> int {
            // An empty name would be found at every double blank: it is never searched.
            if (nom.isEmpty())
                return -1;
            auto [it, nouveau] = ids.emplace(aiguilleDe(nom), int(aiguilles.size()));
            if (nouveau)
                aiguilles.push_back(it->first);
            return it->second;
        };
        for (int k = 1; k <= n; ++k) {
            const EnregIngredient &e = inst.enregs[size_t(k - 1)];
            // The food each name stands for, -2 when it stands for more than one.
            const int cible = e.ESTSYNO ? e.RATTACHE : k;
            for (const int i : {id(e.NOMSINGRECH), id(e.NOMPLURRECH)}) {
                if (i < 0)
                    continue;
                if (size_t(i) >= cibles.size())
                    cibles.resize(size_t(i) + 1, -1);
                cibles[size_t(i)] = cibles[size_t(i)] == -1 || cibles[size_t(i)] == cible ? cible : -2;
            }
            idSing[size_t(k - 1)] = id(e.NOMSINGRECH);
            idPlur[size_t(k - 1)] = id(e.NOMPLURRECH);
        }
        renvois.resize(aiguilles.size());
        for (size_t i = 0; i < renvois.size(); ++i)
            renvois[i] = int(i);
        cibles.resize(aiguilles.size(), -1);
        // Compound names in the plural as cooks write them, where the base gives another plural or
        // none: searched too, and counted as the record's own name. A form that is already a name of
        // the base, or that two foods would make, is left out.
        plurielsConnus.resize(size_t(n));
        std::vector<std::pair<std::u16string_view, int>> pluriels; // (searched form, record)
        for (int k = 1; k <= n; ++k) {
            const QString &nom = inst.enregs[size_t(k - 1)].NOMSINGRECH;
            if (!nom.contains(QLatin1Char(' ')))
                continue;
            auto &[connu, forme] = plurielsConnus[size_t(k - 1)];
            if (connu != nom) {
                const QString pl = pluralDeCuisinier(nom);
                connu = nom;
                forme = pl.isEmpty() ? std::u16string() : aiguilleDe(pl);
            }
            if (!forme.empty() && !ids.contains(forme))
                pluriels.emplace_back(forme, k);
        }
        std::sort(pluriels.begin(), pluriels.end());
        const auto cibleDe = [&](int k) {
            const EnregIngredient &e = inst.enregs[size_t(k - 1)];
            return e.ESTSYNO ? e.RATTACHE : k;
        };
        for (size_t i = 0; i < pluriels.size(); ++i) {
            const auto [forme, k] = pluriels[i];
            if (i > 0 && pluriels[i - 1].first == forme)
                continue; // made once already
            size_t j = i + 1;
            while (j < pluriels.size() && pluriels[j].first == forme && cibleDe(pluriels[j].second) == cibleDe(k))
                ++j;
            if (j < pluriels.size() && pluriels[j].first == forme)
                continue; // two foods would make it
            const int vers = idPlur[size_t(k - 1)] >= 0 ? idPlur[size_t(k - 1)] : idSing[size_t(k - 1)];
            if (vers < 0)
                continue;
            aiguilles.emplace_back(forme);
            renvois.push_back(vers);
            cibles.push_back(cibleDe(k));
        }
        clesPliees.clear();
        plis.clear();
        for (int i = 0; i < int(aiguilles.size()); ++i) {
            const std::u16string &a = aiguilles[size_t(i)];
            const size_t fin = a.find(u' ', 1); // always found: the name ends with a blank
            const std::u16string_view cle = std::u16string_view(a).substr(1, fin - 1);
            std::vector<int> &ids = parCle[cle];
            if (ids.empty()) {
                const size_t debut = plis.size();
                plis.append(cle);
                plieAccents(plis.data() + debut, cle.size());
                clesPliees.push_back({forme(plis[debut], plis.back(), cle.size()), debut, cle});
            }
            ids.push_back(i);
        }
        std::sort(clesPliees.begin(), clesPliees.end());
        occurrences.assign(aiguilles.size(), {});
        touches.clear();
    }

    // Words shorter than this are never matched tolerantly: too many short words are a letter away
    // from a food.
    static constexpr size_t kLongueurTolerante = 5;

    // Upper-case letters without their accents.
    static std::u16string sansAccents(std::u16string_view mot)
    {
        std::u16string r(mot);
        plieAccents(r.data(), r.size());
        return r;
    }
    static char16_t plie(char16_t c)
    {
        switch (c) {
        case u'À': case u'Â': case u'Ä': return u'A';
        case u'Ç': return u'C';
        case u'É': case u'È': case u'Ê': case u'Ë': return u'E';
        case u'Î': case u'Ï': return u'I';
        case u'Ô': case u'Ö': return u'O';
        case u'Ù': case u'Û': case u'Ü': return u'U';
        default: return c;
        }
    }
    static void plieAccents(char16_t *debut, size_t n)
    {
        for (char16_t &c : std::span<char16_t>(debut, n))
            c = plie(c);
    }
    // The text without its accents, made once per search and only when a word needs it.
    void plieTexte(const char16_t *u, qsizetype n)
    {
        if (!textePlie.empty())
            return;
        textePlie.assign(u, size_t(n));
        plieAccents(textePlie.data(), textePlie.size());
    }
    // Whether the folded text from t on begins with the rest of a name, accents aside.
    static bool suitPlie(std::u16string_view textePlie, size_t t, std::u16string_view reste)
    {
        if (t + reste.size() > textePlie.size())
            return false;
        for (size_t i = 0; i < reste.size(); ++i)
            if (textePlie[t + i] != plie(reste[i]))
                return false;
        return true;
    }

    // Whether the word (without accents) is the first word of a name typed with one slip: a doubled
    // letter written once or a single one twice ("beure", "farrine"), or on the wrong letter
    // ("carrotes"), a consonant dropped
    // ("champignos"), or a letter that sounds the same ("parmezan"). The first and last letters stay,
    // and no vowel is dropped, which keeps off other words a letter away ("cardons", "beurrer",
    // "livre", "pulpe").
    static bool fauteDeFrappe(std::u16string_view mot, std::u16string_view cle)
    {
        if (mot.front() != cle.front() || mot.back() != cle.back())
            return false;
        // The longer word with one letter more: that letter doubles its neighbour, or (when
        // consonneAdmise) is a consonant.
        const auto unDeMoins = [](std::u16string_view court, std::u16string_view long_, bool consonneAdmise) {
            size_t i = 0;
            while (i < court.size() && court[i] == long_[i])
                ++i;
            if (court.substr(i) != long_.substr(i + 1))
                return false;
            const char16_t c = long_[i];
            if ((i > 0 && long_[i - 1] == c) || (i + 1 < long_.size() && long_[i + 1] == c))
                return true;
            return consonneAdmise && std::u16string_view(u"AEIOUY").find(c) == std::u16string_view::npos;
        };
        if (mot.size() == cle.size() + 1)
            return unDeMoins(cle, mot, false);
        if (mot.size() + 1 == cle.size())
            return unDeMoins(mot, cle, true);
        if (mot.size() != cle.size())
            return false;
        // A doubled letter written on its neighbour consonant instead ("carrotes", "echalottes" is
        // one letter more): the same letters once each doubled letter is written once.
        const auto simples = [](std::u16string_view m) {
            std::u16string r;
            for (char16_t c : m)
                if (r.empty() || r.back() != c)
                    r.push_back(c);
            return r;
        };
        if (simples(mot) == simples(cle) && simples(mot).size() + 1 == mot.size())
            return true;
        int differences = 0;
        for (size_t i = 0; i < mot.size(); ++i) {
            if (mot[i] == cle[i])
                continue;
            const char16_t a = std::min(mot[i], cle[i]), b = std::max(mot[i], cle[i]);
            if (++differences > 1 || !((a == u'S' && b == u'Z') || (a == u'C' && b == u'K')))
                return false;
        }
        return differences == 1;
    }

    // The first words of the base a word of the text may stand for. A word written as a first word of
    // the base with other accents or none ("peches", "pate") is that word and no slip of another one
    // ("perches"): only the words it folds to are given then, and `seul` tells whether they are one
    // word ("pâte" and "pâté" are two; a form without accents of one of them is none more). Otherwise
    // the words it may be a typing slip of (see fauteDeFrappe), for words long enough.
    std::vector<std::u16string_view> clesProchesDe(std::u16string_view mot, bool &seul) const
    {
        std::vector<std::u16string_view> cles;
        seul = true;
        if (mot.empty())
            return cles;
        for (char16_t c : mot)
            if (!QChar(c).isLetter())
                return cles;
        const std::u16string plie = sansAccents(mot);
        {
            const auto [de, a] =
                std::equal_range(clesPliees.begin(), clesPliees.end(), ClePliee{forme(plie.front(), plie.back(), plie.size()), 0, {}});
            std::u16string_view accentuee;
            for (auto it = de; it != a; ++it) {
                if (std::u16string_view(plis.data() + it->debut, it->cle.size()) != plie)
                    continue;
                cles.push_back(it->cle);
                if (it->cle == plie)
                    continue;
                if (!accentuee.empty() && accentuee != it->cle)
                    seul = false;
                accentuee = it->cle;
            }
            if (!cles.empty() || mot.size() < kLongueurTolerante)
                return cles;
        }
        for (size_t longueur = plie.size() - 1; longueur <= plie.size() + 1; ++longueur) {
            const auto [de, a] =
                std::equal_range(clesPliees.begin(), clesPliees.end(), ClePliee{forme(plie.front(), plie.back(), longueur), 0, {}});
            for (auto it = de; it != a; ++it) {
                const std::u16string_view pliee(plis.data() + it->debut, it->cle.size());
                if (pliee.size() < kLongueurTolerante || pliee == plie || !fauteDeFrappe(plie, pliee))
                    continue;
                // Two words of the base with the same letters ("pâtes", "pâtés"): no slip tells which.
                for (std::u16string_view autre : cles)
                    if (autre != it->cle && autre != pliee && it->cle != pliee && sansAccents(autre) == pliee)
                        seul = false;
                cles.push_back(it->cle);
            }
        }
        return cles;
    }

    // Whether a typing slip may stand at the blank at index b of the text: after a number, after "de"
    // or "d'", or at the start of a segment (two blanks: punctuation or a line break). Without
    // segments, only at the start of a line, which the reference text (whose index b - 1 is that
    // blank, or the line break or punctuation it stands for) tells from punctuation.
    static bool lieuTolerant(const char16_t *u, qsizetype b, QStringView reference = {})
    {
        if (b == 0)
            return true;
        if (u[b - 1] == u' ') {
            if (reference.isNull())
                return true;
            qsizetype r = std::min(b, reference.size());
            while (r > 0 && reference[r - 1] == u' ')
                --r;
            return r == 0 || reference[r - 1] == u'\n' || reference[r - 1] == u'\r';
        }
        qsizetype d = b;
        while (d > 0 && u[d - 1] != u' ')
            --d;
        const std::u16string_view mot(u + d, size_t(b - d));
        if (mot == u"DE" || mot == u"D")
            return true;
        return std::any_of(mot.begin(), mot.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    }

    // A word that names nothing and is « d » or « l » glued to a first word of the base that starts
    // with a vowel or an h ("dail", "lhuile", "doignons"): the apostrophe was dropped, and the name
    // stands after the letter, as it would after « d' » or « l' ». Only an exact first word (accents
    // aside) of three letters or more, whose whole name follows, and that names one food: real words
    // made so ("dinde", "lait", "dos") are names themselves or too short to be read so.
    void ajouteArticleColle(std::u16string_view mot, qsizetype b, qsizetype e, const char16_t *u, const char16_t *v, qsizetype n)
    {
        if (mot.size() < 4 || (mot[0] != u'D' && mot[0] != u'L'))
            return;
        const std::u16string plie = sansAccents(mot.substr(1));
        if (std::u16string_view(u"AEIOUYHŒ").find(plie.front()) == std::u16string_view::npos)
            return;
        for (char16_t c : plie)
            if (!QChar(c).isLetter())
                return;
        plieTexte(u, n);
        std::vector<int> ids;
        size_t plusLong = 0;
        qsizetype longueurTexte = 0;
        const auto [de, a] =
            std::equal_range(clesPliees.begin(), clesPliees.end(), ClePliee{forme(plie.front(), plie.back(), plie.size()), 0, {}});
        for (auto it = de; it != a; ++it) {
            if (std::u16string_view(plis.data() + it->debut, it->cle.size()) != plie)
                continue;
            for (int id : parCle.at(it->cle)) {
                const std::u16string_view reste = std::u16string_view(aiguilles[size_t(id)]).substr(it->cle.size() + 1);
                const qsizetype dansTexte = longueurSuiteColle(textePlie, size_t(e), reste);
                if (dansTexte < 0 || v[e + dansTexte - 1] == u'-' || reste.size() < plusLong)
                    continue;
                if (reste.size() > plusLong)
                    ids.clear();
                plusLong = reste.size();
                longueurTexte = dansTexte;
                ids.push_back(id);
            }
        }
        if (!ids.empty() && std::all_of(ids.begin(), ids.end(), [&](int id) {
                return cibles[size_t(id)] >= 0 && cibles[size_t(id)] == cibles[size_t(ids.front())];
            }))
            for (int id : ids)
                ajoute(id, b, e - b + longueurTexte);
    }

    // The length in the folded text from t on of the rest of a name, accents aside, where a « d » or
    // « l » of the name may be glued to the next word as its first one was ("dhuile dolive"); -1 when
    // the text does not go on with the name.
    static qsizetype longueurSuiteColle(std::u16string_view textePlie, size_t t, std::u16string_view reste)
    {
        size_t j = t;
        for (size_t i = 0; i < reste.size(); ++i) {
            if (j < textePlie.size() && textePlie[j] == plie(reste[i])) {
                ++j;
                continue;
            }
            const bool articleColle = reste[i] == u' ' && i >= 2 && i + 1 < reste.size() && reste[i - 2] == u' ' &&
                                      (reste[i - 1] == u'D' || reste[i - 1] == u'L');
            if (!articleColle)
                return -1;
        }
        return qsizetype(j - t);
    }

    // Whether a short word that, written without its accents, is a one-word food ("mais" for « maïs »)
    // stands where a food is expected: after a number or « de », or starting its line with only a
    // number or punctuation after it ("Mais : 200 g"). Elsewhere it is the other word ("Mais la
    // table...", "poivre, mais pas trop").
    static bool motCourtAlimentAttendu(const char16_t *u, qsizetype n, qsizetype b, qsizetype e)
    {
        if (b > 0 && u[b - 1] != u' ')
            return true;
        return e + 1 >= n || u[e + 1] == u' ' || (u[e + 1] >= u'0' && u[e + 1] <= u'9');
    }

    // A later word of a name typed with one slip ("ceries" for « cerises », "tere", "glasse", "vers"
    // for « verts », "poids" for « pois »), folded: besides fauteDeFrappe, a consonant written in more,
    // « ss » for « c », or a silent last consonant for another. Both words have four letters or more.
    static bool fauteDansLaSuite(std::u16string_view motTexte, std::u16string_view motNom)
    {
        if (motTexte.size() < 4 || motNom.size() < 4 || motTexte.size() > motNom.size() + 1 || motNom.size() > motTexte.size() + 1 ||
            plie(motTexte.front()) != plie(motNom.front()))
            return false;
        const std::u16string m = sansAccents(motTexte), c = sansAccents(motNom);
        if (m == c || m.front() != c.front())
            return false;
        if (fauteDeFrappe(m, c))
            return true;
        if (m.size() == c.size() + 1) {
            size_t i = 0;
            while (i < c.size() && m[i] == c[i])
                ++i;
            if (std::u16string_view(m).substr(i + 1) == std::u16string_view(c).substr(i) &&
                std::u16string_view(u"AEIOUY").find(m[i]) == std::u16string_view::npos)
                return true;
        }
        const std::u16string_view muettes(u"DSTXZ");
        if (m.size() == c.size() && m.substr(0, m.size() - 1) == c.substr(0, c.size() - 1) &&
            muettes.find(m.back()) != std::u16string_view::npos && muettes.find(c.back()) != std::u16string_view::npos)
            return true;
        const size_t ss = m.find(u"SS");
        return ss != std::u16string::npos && m.substr(0, ss) + u'C' + m.substr(ss + 2) == c;
    }

    // The length in the text from the blank at b of the name `a` (" NAME ") written there with one of
    // its later words typed with a slip; -1 when the text does not go on with the name so, or goes on
    // with it as written.
    static qsizetype longueurAvecFauteDansLaSuite(const char16_t *u, qsizetype n, qsizetype b, std::u16string_view a)
    {
        qsizetype t = b;
        bool faute = false;
        for (size_t i = 0; i + 1 < a.size();) {
            const size_t j = a.find(u' ', i + 1);
            qsizetype f = t + 1;
            while (f < n && u[f] != u' ')
                ++f;
            if (f >= n || j == std::u16string_view::npos)
                return -1;
            const std::u16string_view motNom = a.substr(i + 1, j - i - 1);
            const std::u16string_view motTexte(u + t + 1, size_t(f - t - 1));
            if (motTexte != motNom) {
                if (faute || i == 0 || !fauteDansLaSuite(motTexte, motNom))
                    return -1;
                faute = true;
            }
            t = f;
            i = j;
        }
        return faute ? t - b + 1 : -1;
    }

    // At the blank b, after the names found there as written, if any: the longer names of the same first word whose later
    // words follow with one slip ("tomates ceries": « tomates cerises », not « tomates »), when they all
    // name one food; a slip that makes no longer name leaves the shorter one alone.
    bool ajouteFauteDansLaSuite(const std::vector<int> &candidats, size_t plusLongExact, const char16_t *u, const char16_t *v,
                                qsizetype n, qsizetype b)
    {
        std::vector<std::pair<int, qsizetype>> trouves;
        size_t plusLong = plusLongExact;
        for (int id : candidats) {
            const std::u16string &a = aiguilles[size_t(id)];
            if (a.size() <= plusLong)
                continue;
            const qsizetype longueur = longueurAvecFauteDansLaSuite(u, n, b, a);
            if (longueur < 0 || v[b + longueur - 1] == u'-')
                continue;
            if (a.size() > plusLong)
                trouves.clear();
            plusLong = a.size();
            trouves.emplace_back(id, longueur);
        }
        if (!trouves.empty() && std::all_of(trouves.begin(), trouves.end(), [&](const auto &t) {
                return cibles[size_t(t.first)] >= 0 && cibles[size_t(t.first)] == cibles[size_t(trouves.front().first)];
            })) {
            for (const auto &[id, longueur] : trouves)
                ajoute(id, b, longueur);
            return true;
        }
        return false;
    }

    void ajoute(int id, qsizetype b, qsizetype longueur)
    {
        id = renvois[size_t(id)];
        if (occurrences[size_t(id)].empty())
            touches.push_back(id);
        occurrences[size_t(id)].emplace_back(int(b), int(longueur));
    }

    // Every occurrence of every name in the upper-cased prepared text. A name begins and ends at a blank
    // of the text, never inside a hyphenated word ("demi-sel" holds no "sel").
    void chercheTout(const QString &texteMaj, QStringView reference)
    {
        const QString maj = sansTraitsDUnion(texteMaj);
        const char16_t *v = reinterpret_cast<const char16_t *>(texteMaj.utf16());
        for (int i : touches)
            occurrences[size_t(i)].clear();
        touches.clear();
        const char16_t *u = reinterpret_cast<const char16_t *>(maj.utf16());
        const qsizetype n = maj.size();
        // The text without accents, made only when a word needs it.
        textePlie.clear();
        for (qsizetype b = 0; b < n; ++b) {
            if (u[b] != u' ')
                continue;
            qsizetype e = b + 1;
            while (e < n && u[e] != u' ')
                ++e;
            const std::u16string_view mot(u + b + 1, size_t(e - b - 1));
            auto it = parCle.find(mot);
            bool trouve = false;
            size_t plusLongExact = 0;
            if (it != parCle.end()) {
                for (int id : it->second) {
                    const std::u16string &a = aiguilles[size_t(id)];
                    if (b + qsizetype(a.size()) <= n &&
                        std::memcmp(u + b, a.data(), a.size() * sizeof(char16_t)) == 0 && v[b] != u'-' &&
                        v[b + qsizetype(a.size()) - 1] != u'-') {
                        ajoute(id, b, qsizetype(a.size()));
                        trouve = true;
                        plusLongExact = std::max(plusLongExact, a.size());
                    }
                }
                if (v[b] != u'-' && ajouteFauteDansLaSuite(it->second, plusLongExact, u, v, n, b))
                    trouve = true;
            }
            if (!trouve && v[b] != u'-' && (e == n || v[e] != u'-') && lieuTolerant(u, b)) {
                // The longest names whose first word the word may stand for (with other accents, or
                // typed with a slip), and whose rest follows the word, accents aside; counted only when
                // they all name one food. A name of one word is taken so only from a word long enough
                // that folds to one word of the base: "pates" may be "pâtes" or "pâtés".
                bool seul = true;
                const std::vector<std::u16string_view> cles = clesProchesDe(mot, seul);
                if (!cles.empty())
                    plieTexte(u, n);
                std::vector<int> ids;
                size_t plusLong = 0;
                for (std::u16string_view cle : cles) {
                    for (int id : parCle.at(cle)) {
                        const std::u16string_view reste = std::u16string_view(aiguilles[size_t(id)]).substr(cle.size() + 1);
                        if (!suitPlie(textePlie, size_t(e), reste) || v[e + qsizetype(reste.size()) - 1] == u'-' ||
                            reste.size() < plusLong)
                            continue;
                        if (reste.size() == 1 && (!seul || (mot.size() < kLongueurTolerante && !motCourtAlimentAttendu(u, n, b, e))))
                            continue;
                        // A short word after punctuation is too often another word ("poivre, mais doux").
                        if (mot.size() < kLongueurTolerante && !lieuTolerant(u, b, reference))
                            continue;
                        if (reste.size() > plusLong)
                            ids.clear();
                        plusLong = reste.size();
                        ids.push_back(id);
                    }
                }
                const bool unSeul = !ids.empty() && std::all_of(ids.begin(), ids.end(), [&](int id) {
                    return cibles[size_t(id)] >= 0 && cibles[size_t(id)] == cibles[size_t(ids.front())];
                });
                if (unSeul)
                    for (int id : ids)
                        ajoute(id, b, e - b + qsizetype(plusLong));
                trouve = !ids.empty();
            }
            if (!trouve && v[b] != u'-' && (e == n || v[e] != u'-'))
                ajouteArticleColle(mot, b, e, u, v, n);
            b = e - 1;
        }
    }

    // The needle of a name as the text writes it, its apostrophes read as blanks, and the names of the
    // base that begin with its first word; null when none does.
    const std::vector<int> *nomsDuMemePremierMot(const QString &nom, std::u16string &a) const
    {
        a = aiguilleDe(nom);
        std::replace(a.begin(), a.end(), u'\'', u' ');
        std::replace(a.begin(), a.end(), u'\u2019', u' ');
        const std::u16string_view v(a);
        const auto it = parCle.find(v.substr(1, v.find(u' ', 1) - 1));
        return it == parCle.end() ? nullptr : &it->second;
    }

    // Whether the base holds a name longer than this one that begins with it ("huile d'olive" for
    // "huile"): only then may the words around it make another food.
    bool aDesNomsPlusLongs(const QString &nom) const
    {
        std::u16string a;
        const std::vector<int> *ids = nomsDuMemePremierMot(nom, a);
        return ids && std::any_of(ids->begin(), ids->end(), [&](int id) {
                   const std::u16string &b = aiguilles[size_t(id)];
                   return b.size() > a.size() && b.compare(0, a.size(), a) == 0;
               });
    }

    // The food a whole name of the base stands for, written as the text writes it (case, hyphens and
    // apostrophes aside): its record, or a synonym's food; -1 when no name is written so or when the
    // name stands for more than one food.
    int cibleDuNom(const QString &nom) const
    {
        std::u16string a;
        if (const std::vector<int> *ids = nomsDuMemePremierMot(nom, a))
            for (int id : *ids)
                if (aiguilles[size_t(id)] == a)
                    return cibles[size_t(id)] >= 0 ? cibles[size_t(id)] : -1;
        return -1;
    }

    // The foods whose own name in the base is the name written, as the text writes it, followed by
    // words that say its state or its kind, the first of them no preposition ("haricots rouges" →
    // "haricots rouges cuits", but not "thon" → "thon au naturel"); each food once.
    std::vector<int> prolongementsDuNom(const QString &nom) const
    {
        static const std::u16string_view prepositions[] = {u"DE", u"D", u"DU", u"DES", u"À", u"AU", u"AUX", u"EN",
                                                           u"LA", u"LE", u"L", u"POUR", u"SANS", u"ET", u"OU"};
        std::u16string a;
        std::vector<int> foods;
        const std::vector<int> *ids = nomsDuMemePremierMot(nom, a);
        if (!ids)
            return foods;
        for (int id : *ids) {
            const std::u16string &b = aiguilles[size_t(id)];
            if (b.size() <= a.size() || b.compare(0, a.size(), a) != 0 || cibles[size_t(id)] < 0)
                continue;
            // The food's own name, not a synonym's ("tomate concentrée" is another food's).
            const int food = cibles[size_t(id)];
            if (idSing[size_t(food - 1)] != renvois[size_t(id)] && idPlur[size_t(food - 1)] != renvois[size_t(id)])
                continue;
            const std::u16string_view suite(b.data() + a.size(), b.find(u' ', a.size()) - a.size());
            if (std::find(std::begin(prepositions), std::end(prepositions), suite) != std::end(prepositions))
                continue;
            if (std::find(foods.begin(), foods.end(), cibles[size_t(id)]) == foods.end())
                foods.push_back(cibles[size_t(id)]);
        }
        return foods;
    }

    // InStr of the name in the prepared text from position t on, plus 1 (the position of the name in
    // Mid(prepared, t)); 0 when absent.
    // longueur receives the length of the name in the text.
    int cherche(int id, int t, int &longueur) const
    {
        if (id < 0)
            return 0;
        const std::vector<std::pair<int, int>> &o = occurrences[size_t(id)];
        const auto it = std::lower_bound(o.begin(), o.end(), std::pair<int, int>(t - 1, 0));
        if (it == o.end())
            return 0;
        longueur = it->second - 2;
        return it->first + 3 - t;
    }
};

IndexNoms &indexNoms()
{
    static IndexNoms index;
    return index;
}

// ---- Protected zones ----

struct Zone {
    int premier = 0, dernier = 0;
    bool eviter = false; // a "!" zone (a protected phrase)
};

// The bracketed spans of the marked text, with their positions in the text once every "[!" and "!]"
// marker is removed; the markers are removed from the text. Each removed marker is counted, nested ones
// included, so a word after a nested phrase keeps its true position.
std::vector<Zone> repereZonesEtOteMarques(QString &texte)
{
    const qsizetype n = texte.size();
    std::vector<char> ote(size_t(n), 0);
    // First every "[!", then, in what is left, every "!]", left to right without overlap.
    for (qsizetype from = 0;;) {
        const qsizetype p = texte.indexOf(QLatin1String("[!"), from);
        if (p < 0)
            break;
        ote[size_t(p)] = ote[size_t(p + 1)] = 1;
        from = p + 2;
    }
    {
        std::vector<qsizetype> restants;
        restants.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            if (!ote[size_t(i)])
                restants.push_back(i);
        for (size_t k = 0; k + 1 < restants.size();) {
            if (texte[restants[k]] == QLatin1Char('!') && texte[restants[k + 1]] == QLatin1Char(']')) {
                ote[size_t(restants[k])] = ote[size_t(restants[k + 1])] = 1;
                k += 2;
            } else {
                ++k;
            }
        }
    }
    std::vector<int> gardesAvant(size_t(n) + 1, 0);
    for (qsizetype i = 0; i < n; ++i)
        gardesAvant[size_t(i + 1)] = gardesAvant[size_t(i)] + (ote[size_t(i)] ? 0 : 1);

    std::vector<Zone> zones;
    qsizetype depuis = 0;
    while (int(zones.size()) < kZonesMax) {
        const qsizetype s = texte.indexOf(QLatin1Char('['), depuis);
        if (s < 0)
            break;
        int niveau = 0;
        qsizetype c = -1;
        for (qsizetype i = s + 1; i < n; ++i) {
            if (texte[i] == QLatin1Char('[')) {
                ++niveau;
            } else if (texte[i] == QLatin1Char(']')) {
                if (niveau == 0) {
                    c = i;
                    break;
                }
                --niveau;
            }
        }
        if (c < 0)
            break; // an unclosed bracket ends the scan
        Zone z;
        z.eviter = s + 1 < n && texte[s + 1] == QLatin1Char('!');
        z.premier = gardesAvant[size_t(s)] + 1;
        z.dernier = ote[size_t(c)] ? gardesAvant[size_t(c)] : gardesAvant[size_t(c)] + 1;
        zones.push_back(z);
        depuis = c + 1;
    }
    QString sans;
    sans.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (!ote[size_t(i)])
            sans += texte[i];
    texte = sans;
    return zones;
}

// The first zone holding the position decides; nullptr when none does.
const Zone *zoneDe(const std::vector<Zone> &zones, int position)
{
    for (const Zone &z : zones)
        if (z.premier <= position && z.dernier >= position)
            return &z;
    return nullptr;
}

void journal(const QString &ligne, bool vider = false)
{
    if (ModeAdministrateur)
        EcritLigne(CheminsFichiers.CheminLogAnalyse, ligne, vider);
}

QString nombreParam(double v) { return NombreEnTexte(v); }

// The length of a dose name of the record followed by " de " or " d'" at the start of a found name
// (case and accents ignored: "boite de mais" begins with the dose "boîte"), 0 when the name does not
// begin with one of its doses.
int longueurDoseEnTete(const QString &nomTrouve, int enregistrement)
{
    ListeAuto doses;
    ListeDosesIngredient(enregistrement, doses, false);
    const QString trouveSansAccents = SansAccents(nomTrouve, false);
    for (int i = 0; i < doses.NbElementsListe(); ++i) {
        const EnregIngredient d = LitIngredient(doses.RenvoieElement(i).trimmed().toInt());
        for (const QString &nom : {d.NOMSING, d.NOMPLUR}) {
            if (nom.trimmed().isEmpty() || !trouveSansAccents.startsWith(SansAccents(nom, false), Qt::CaseInsensitive))
                continue;
            const QString suite = nomTrouve.mid(nom.size());
            if (suite.startsWith(QLatin1String(" de "), Qt::CaseInsensitive))
                return int(nom.size()) + 4;
            if (suite.startsWith(QLatin1String(" d'"), Qt::CaseInsensitive))
                return int(nom.size()) + 3;
        }
    }
    return 0;
}

// ---- The analysis ----

class Analyseur {
public:
    Analyseur(const InstantaneIngredients &inst, IndexNoms &index) : inst_(inst), index_(index) {}

    ResultatAnalyse analyse(const QString &texteDonne, const OptionsAnalyse &options);

private:
    const EnregIngredient &enreg(int n) const
    {
        static const EnregIngredient vide;
        return n >= 1 && n <= inst_.nombre() ? inst_.enregs[size_t(n - 1)] : vide;
    }
    void prepare(const QString &texte, const OptionsAnalyse &options);
    void chercheIngredients(int premier, int dernier);
    void eliminations();
    void nomsPartages();
    void nomsSansPreposition();
    bool ajouteNomPartage(const QString &nom, qsizetype debut, qsizetype longueur);
    void nomsComposes();
    void crochetsQuiRedisent();
    void aliasDeMarque(OccurrenceIngredient &b, qsizetype debutLigne, qsizetype ouvre);
    bool memeFamille(const OccurrenceIngredient &premiere, const OccurrenceIngredient &suivante) const;
    bool dansGroupe(const EnregIngredient &e, const EnregIngredient &g) const;
    bool estDoseDe(const QString &mot, int enregistrement) const;
    int doseDe(const QString &mot, int enregistrement) const;
    void formesDeLaDose();
    void extraitPourLaCuillere(OccurrenceIngredient &o, qsizetype debut);
    void prendForme(OccurrenceIngredient &o, int forme);
    void quantites();
    QString phraseQuantite(const OccurrenceIngredient &o) const;
    QChar quantiteApresSeparateur(const OccurrenceIngredient &o, int s, int fin, int finLigne) const;
    void listeIngredientsTrouves();

    const InstantaneIngredients &inst_;
    IndexNoms &index_;
    ResultatAnalyse r_;
    std::vector<Zone> zones_;
    const std::vector<int> *categoriesSechees_ = nullptr; // looked up when a hit first needs it
};

void Analyseur::prepare(const QString &texteDonne, const OptionsAnalyse &options)
{
    QString texte = texteDonne;
    if (options.appliquerRegles)
        r_.texteModifieParRegles = RemplaceMotsRecette(texte);
    // Every run of blanks becomes one blank.
    QString reduit;
    reduit.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] == QLatin1Char(' ') && !reduit.isEmpty() && reduit.back() == QLatin1Char(' '))
            continue;
        reduit += texte[i];
    }
    r_.texteReference = reduit;
    QString p = QLatin1Char(' ') + reduit + QLatin1Char(' ');
    // The "!" of the text itself stand aside while the protected phrases are marked, so that the only
    // "[!" and "!]" markers are those of the marking: removing them then gives back the text's length,
    // and positions in the prepared text stay those of the reference text.
    for (QChar &c : p)
        if (c == QLatin1Char('!'))
            c = kPointExclamationTexte;
    ProtegeMotsAEviter(p);
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char16_t c = p[i].unicode();
        switch (c) {
        case u'.': case u'(': case u')': case u';': case u',': case u':': case u'\'': case u'/': case u'\\':
        case u'"':
            p[i] = QLatin1Char(' ');
            break;
        case u'\r':
            if (i + 1 < p.size() && p[i + 1] == QLatin1Char('\n')) {
                p[i] = p[i + 1] = QLatin1Char(' ');
                ++i;
            }
            break;
        default:
            break;
        }
    }
    zones_ = repereZonesEtOteMarques(p);
    for (QChar &c : p)
        if (c == kPointExclamationTexte)
            c = QLatin1Char('!');
    r_.textePrepare = p;
}

void Analyseur::chercheIngredients(int premier, int dernier)
{
    if (premier < 1)
        return; // an empty zone holds nothing to search
    auto &occ = r_.occurrences;
    for (int n = premier; n <= dernier && int(occ.size()) < kOccurrencesMax; ++n) {
        if (n > inst_.nombre())
            break;
        const EnregIngredient &e = enreg(n);
        if (!e.ACTIF)
            continue;
        const int idS = index_.idSing[size_t(n - 1)];
        const int idP = index_.idPlur[size_t(n - 1)];
        int longS = 0, longP = 0;
        int t = 1;
        int ps = 1, pp = 1;
        while (ps + pp >= 1 && int(occ.size()) < kOccurrencesMax) {
            ps = index_.cherche(idS, t, longS);
            pp = index_.cherche(idP, t, longP);
            int trouve, longueur;
            if (ps > 0 && pp > 0) {
                if (ps == pp) {
                    const bool pluriel = longP > longS;
                    trouve = pluriel ? pp : ps;
                    longueur = pluriel ? longP : longS;
                } else if (ps < pp) {
                    trouve = ps;
                    longueur = longS;
                } else {
                    trouve = pp;
                    longueur = longP;
                }
            } else if (ps > 0) {
                trouve = ps;
                longueur = longS;
            } else if (pp > 0) {
                trouve = pp;
                longueur = longP;
            } else {
                break;
            }
            const int a = trouve + t - 1;
            // Inside a protected phrase or brackets the occurrence is not counted; the name is still
            // searched further on ("crème de la Gruyère", then "gruyère râpé" a few lines below).
            if (zoneDe(zones_, a) != nullptr) {
                t = a + longueur + 1;
                continue;
            }
            OccurrenceIngredient o;
            o.enregistrementTrouve = n;
            if (!e.ESTGROUPE) {
                o.groupeSansDefaut = 0;
                o.enregistrement = e.ESTSYNO ? e.RATTACHE : n;
            } else if (e.ESTSYNO) {
                const EnregIngredient &g = enreg(e.RATTACHE);
                if (g.NUMDEFAUT <= 0) {
                    o.groupeSansDefaut = entier16(g.GROUPE);
                    o.enregistrement = e.RATTACHE;
                } else {
                    o.groupeSansDefaut = 0;
                    o.enregistrement = g.NUMDEFAUT;
                }
            } else if (e.NUMDEFAUT < 1) {
                o.groupeSansDefaut = entier16(e.GROUPE);
                o.enregistrement = n;
            } else {
                o.groupeSansDefaut = 0;
                o.enregistrement = e.NUMDEFAUT;
            }
            o.groupe = entier16(e.GROUPE);
            o.position = a - 1;
            o.longueur = longueur;
            occ.push_back(o);
            t = a + longueur;
        }
    }
}

// Whether the text between two foods offers the second in place of the first: "ou" and, after it, only
// articles or "bien" and "encore" ("ou", "ou de", "ou d'", "ou bien du", "ou encore des").
bool estLiaisonAuChoix(const QString &entre)
{
    const QStringList mots = Minuscules(entre).replace(QChar(0x2019), QLatin1Char('\'')).replace(QLatin1Char('\''),
                                                                                         QLatin1String("' "))
                                 .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (mots.isEmpty() || mots.front() != QLatin1String("ou"))
        return false;
    static const QSet<QString> suites = {"de", "d'", "du", "des", "la", "l'", "le", "les", "un", "une", "bien", "encore"};
    return std::all_of(mots.begin() + 1, mots.end(), [](const QString &m) { return suites.contains(m); });
}

// A set of lower-case words written in the source as UTF-8.
QSet<QString> ensembleMots(std::initializer_list<const char *> mots)
{
    QSet<QString> ensemble;
    for (const char *m : mots)
        ensemble.insert(QString::fromUtf8(m));
    return ensemble;
}

// Words that make, before "de" and what it is made of, another food than the food they name alone or
// than that of which it is made: "crème de pistache", "lait d'avoine", "jus de tomate", "pâte de coing".
// Compared without accents, as lines are often typed ("pate de pistache", "creme de marrons").
bool estTeteDeCompose(const QString &mot)
{
    static const QSet<QString> tetes = [] {
        QSet<QString> sansAccents;
        for (const QString &t :
             ensembleMots({"crème", "crèmes", "pâte", "pâtes", "lait", "laits", "beurre", "beurres", "huile", "huiles",
                      "farine", "farines", "sirop", "sirops", "jus", "sucre", "sucres", "confiture", "confitures",
                      "gelée", "gelées", "fécule", "fécules", "flocon", "flocons", "sauce", "sauces", "noix", "liqueur",
                      "liqueurs", "galette", "galettes", "eau", "eaux", "chapelure", "chapelures",
                      "potage", "potages", "velouté", "veloutés",
                      // Parts of a plant: the part, not the food ("feuilles de patate douce").
                      "feuille", "feuilles", "fane", "fanes", "fleur", "fleurs", "tige", "tiges", "pousse", "pousses",
                      "brède", "brèdes"}))
            sansAccents.insert(SansAccents(t, true));
        return sansAccents;
    }();
    return tetes.contains(SansAccents(Minuscules(mot), true));
}

// The part of an egg named alone ("2 jaunes", "1 œuf + 3 blancs"): the word is the part only when a
// number stands right before it and no "de" after it; elsewhere it is a colour ("citron jaune",
// "poivre blanc") or another part ("le blanc des poireaux").
bool estPartieSeule(const QString &nom)
{
    static const QSet<QString> parties = ensembleMots({"jaune", "jaunes", "blanc", "blancs"});
    return parties.contains(Minuscules(nom));
}

// Whether a number stands right before the name, or the name starts its line and a colon or a comma
// follows it ("Jaunes : 3").
bool nombreJusteAvant(QStringView avant, QStringView apres)
{
    QStringView sansBlancs = avant;
    while (!sansBlancs.isEmpty() && sansBlancs.back() == QLatin1Char(' '))
        sansBlancs.chop(1);
    if (sansBlancs.isEmpty() || sansBlancs.back() == QLatin1Char('\n')) {
        const QStringView suite = apres.trimmed();
        return suite.startsWith(QLatin1Char(':')) || suite.startsWith(QLatin1Char(','));
    }
    if (!avant.endsWith(QLatin1Char(' ')))
        return false;
    qsizetype d = avant.size() - 1;
    while (d > 0 && !avant[d - 1].isSpace())
        --d;
    const QStringView mot = avant.mid(d, avant.size() - 1 - d);
    return !mot.isEmpty() && (mot[0].isDigit() || mot[0].unicode() == 0xBD || mot[0].unicode() == 0xBC ||
                              mot[0].unicode() == 0xBE || CommenceParNombreEnMots(mot.toString()));
}

// Foods whose name is also a colour, which they are right after another food's name ("poivron orange",
// "champignons marron").
bool estCouleur(const QString &mot)
{
    static const QSet<QString> couleurs = ensembleMots({"orange", "oranges", "marron", "marrons"});
    return couleurs.contains(Minuscules(mot));
}

// Words before "de" that make another food of any food but a condiment, an herb or a spice, which are
// the same food ground ("poudre de crevettes", but "poudre de cannelle").
bool estTeteSaufEpices(const QString &mot)
{
    static const QSet<QString> tetes = ensembleMots({"poudre", "poudres"});
    return tetes.contains(Minuscules(mot));
}

// Words that make another food of the food named right after them, without "de" ("sauce huître",
// "sirop érable"): the head is never an adjective of the food.
bool estTeteAccolee(const QString &mot)
{
    static const QSet<QString> tetes =
        ensembleMots({"sauce", "sauces", "sirop", "sirops", "liqueur", "liqueurs", "brède", "brèdes"});
    return tetes.contains(Minuscules(mot));
}

// The last word of a spoon measure before "de" ("c. à thé", "cuillère à café", "2 cs").
bool estCuillere(const QString &mot)
{
    static const QSet<QString> mots = ensembleMots({"café", "cafe", "thé", "the", "soupe", "cuillère", "cuillères", "cuillere",
                                                    "cuilleres", "cuil", "cs", "cc"});
    return mots.contains(mot.toLower());
}

// A tin: the dose "boîte" (with or without its accent) or a "conserve" ("1 conserve de", "en
// conserve").
bool estBoite(const QString &mot)
{
    return SingulierDeDose(mot, true) == QStringLiteral("boîte") ||
           mot.compare(QLatin1String("conserve"), Qt::CaseInsensitive) == 0 ||
           mot.compare(QLatin1String("conserves"), Qt::CaseInsensitive) == 0;
}

// Words after "en" that give a food's cut or packing, not another food ("fromage en tranches").
bool estForme(const QString &mot)
{
    static const QSet<QString> mots =
        ensembleMots({"tranche",   "tranches", "morceau",   "morceaux", "cube",     "cubes",    "dés",    "lamelles",
                      "copeaux",   "poudre",   "boîte",     "boîtes",   "conserve", "bocal",    "sachet", "rondelles",
                      "bâtonnets", "lanières", "quartiers", "bloc",     "vrac",     "portions", "filets", "petits"});
    return mots.contains(Minuscules(mot));
}

// The codes of the categories of condiments and of herbs and spices, found by their names or labels in
// the category list: their foods are sold and used dried or concentrated as the same food ("origan
// séché", "fond de veau déshydraté", "bouillon concentré"). Empty when the list cannot be read. Kept with
// the identity of the list it was read from, so that a batch of analyses reads the file once; a list
// changed since, or within the last two seconds, is read again.
const std::vector<int> &categoriesSechees()
{
    static const QSet<QString> mots = ensembleMots({"condiment", "condiments", "epice", "epices", "herbe", "herbes",
                                                    "aromate", "aromates"});
    static std::vector<int> codes;
    static donnees::IdentiteFichier lue;
    static bool connue = false, recente = false;
    const donnees::IdentiteFichier id = donnees::IdentiteDe(CheminsFichiers.CheminListeCategories);
    if (connue && !recente && id == lue)
        return codes;
    std::vector<CategorieIngredient> categories;
    LitListeCategories(categories);
    codes.clear();
    for (const CategorieIngredient &c : categories) {
        const QString premierNom = SansAccents(Minuscules(c.nom), true).section(QLatin1Char(' '), 0, 0);
        const QString premierLibelle = SansAccents(Minuscules(c.libelle), true).section(QLatin1Char(' '), 0, 0);
        if (!c.code.isEmpty() && (mots.contains(premierNom) || mots.contains(premierLibelle)))
            codes.push_back(int(donnees::ValeurEntiere(c.code)));
    }
    lue = id;
    connue = true;
    recente = donnees::IdentiteRecente(id);
    return codes;
}

// Words right after a food that make another food of it, whose values are not the fresh food's: dried,
// candied, concentrated, curdled or stuffed ("crevettes séchées", "oignons confits", "tomate
// concentrée", "lait caillé", "crabe farci"). Compared
// without accents, as lines are often typed ("sechees"). The forms the base holds are longer names
// and win before this is asked.
bool estAppretQuiChange(const QString &mot)
{
    if (mot.isEmpty())
        return false;
    static const QSet<QString> mots = ensembleMots(
        {"seche", "sechee", "seches", "sechees", "deshydrate", "deshydratee", "deshydrates", "deshydratees",
         "lyophilise", "lyophilisee", "lyophilises", "lyophilisees", "confit", "confite", "confits", "confites",
         "concentre", "concentree", "concentres", "concentrees", "farci", "farcie", "farcis", "farcies"});
    // Curdled, with its accent: without it, the word is the quail.
    static const QSet<QString> accentues = ensembleMots({"caillé", "caillée", "caillés", "caillées"});
    return mots.contains(SansAccents(mot, true)) || accentues.contains(Minuscules(mot));
}

// Words after "de" that say where a food comes from or what it is for, not what it is made of
// ("huile de friture", "beurre de baratte", "farine de froment", "lait de vache").
bool estQualificatif(const QString &mot)
{
    static const QSet<QString> mots = ensembleMots(
        {"table",   "cuisson", "friture", "ménage",  "baratte", "qualité",   "saison",     "campagne", "pays", "ferme",
         "choix",   "votre",   "vos",     "ton",     "tes",     "son",       "sa",         "ses",      "la",   "le",
         "les",     "l",       "un",      "une",     "bonne",   "très",      "première",   "premier",  "type", "vache",
         "froment", "gruau",   "source",  "robinet", "base",    "garniture", "préférence", "secours"});
    return mots.contains(Minuscules(mot));
}

// The word after one of the linking words (each with its blanks, " de ", " d'") at the 0-based index of
// the reference text, and its index; "" when the text there does not go on that way.
QString motApres(const QString &ref, qsizetype i, std::initializer_list<QStringView> liaisons, qsizetype &debut)
{
    qsizetype j = -1;
    for (QStringView l : liaisons)
        if (QStringView(ref).mid(i, l.size()).compare(l, Qt::CaseInsensitive) == 0) {
            j = i + l.size();
            break;
        }
    if (j < 0)
        return QString();
    qsizetype f = j;
    while (f < ref.size() && (ref[f].isLetter() || ref[f] == QLatin1Char('-')))
        ++f;
    debut = j;
    return ref.mid(j, f - j);
}

// The word after " de " or " d'".
QString motApresDe(const QString &ref, qsizetype i, qsizetype &debut)
{
    return motApres(ref, i, {u" de ", u" d'", u" d\u2019"}, debut);
}

// The food named by the text `nom`, which the words at the 0-based index debut (of that length) of the
// reference text stand for: a hit of it is added there, in place of the kept hits those words touch
// ("colza" after "huile de tournesol ou de"). False when no food of the base has that name.
bool Analyseur::ajouteNomPartage(const QString &nom, qsizetype debut, qsizetype longueur)
{
    auto &occ = r_.occurrences;
    const int cible = index_.cibleDuNom(nom);
    if (cible < 1 || enreg(cible).ESTGROUPE || !enreg(cible).ACTIF || int(occ.size()) >= kOccurrencesMax)
        return false;
    for (OccurrenceIngredient &y : occ)
        if (y.garde() && y.position - 1 < debut + longueur && y.position - 1 + y.longueur > debut)
            y.enregistrement = -1;
    OccurrenceIngredient o;
    o.enregistrementTrouve = cible;
    o.enregistrement = cible;
    o.groupeSansDefaut = 0;
    o.groupe = entier16(enreg(cible).GROUPE);
    o.position = int(debut) + 1;
    o.longueur = int(longueur);
    occ.push_back(o);
    return true;
}

// Two foods offered one for the other, or listed together, that share a word written once: the head
// of the first before "ou" or "et" ("huile de tournesol ou de colza", "farine de blé et de seigle"),
// or the complement of the second after "ou" ("cuisses ou hauts de cuisse de poulet"). The food the
// shared word makes with the other words is found there when the base has its name; the linking
// word is then "de" or its elision, whichever the base writes.
void Analyseur::nomsPartages()
{
    const QString &ref = r_.texteReference;
    auto &occ = r_.occurrences;
    const size_t nb = occ.size();
    const auto liaisonDe = [](const QString &nom, qsizetype depuis) -> std::pair<qsizetype, qsizetype> {
        // The next " de " or " d'" of the name from the index: its index and length, (-1, 0) when none.
        for (qsizetype i = nom.indexOf(QLatin1Char(' '), depuis); i >= 0; i = nom.indexOf(QLatin1Char(' '), i + 1)) {
            const QStringView suite = QStringView(nom).mid(i);
            if (suite.startsWith(QLatin1String(" de "), Qt::CaseInsensitive))
                return {i, 4};
            if (suite.startsWith(QLatin1String(" d'"), Qt::CaseInsensitive) ||
                suite.startsWith(QStringLiteral(" d\u2019"), Qt::CaseInsensitive))
                return {i, 3};
        }
        return {-1, 0};
    };
    const auto finMot = [&ref](qsizetype i) {
        while (i < ref.size() && (ref[i].isLetter() || ref[i] == QLatin1Char('-')))
            ++i;
        return i;
    };
    for (size_t k = 0; k < nb; ++k) {
        if (!occ[k].garde())
            continue;
        const qsizetype debutNom = occ[k].position - 1, finNom = debutNom + occ[k].longueur;
        const QString nom = ref.mid(debutNom, occ[k].longueur);
        // The head of the first food before "ou" or "et" and what follows them: the words before its
        // "de" ("huile de tournesol ou de colza"), or else its first word before its qualifiers
        // ("poivre noir ou blanc").
        const qsizetype liaison = liaisonDe(nom, 0).first;
        const qsizetype blanc = nom.indexOf(QLatin1Char(' '));
        const QString tete = nom.left(liaison > 0 ? liaison : blanc);
        qsizetype debutSuite = -1;
        if (liaison > 0 || blanc > 0) {
            qsizetype debut = 0;
            for (QStringView l : {QStringView(u" ou de "), QStringView(u" ou d'"), QStringView(u" ou d\u2019"),
                                  QStringView(u" et de "), QStringView(u" et d'"), QStringView(u" et d\u2019"),
                                  QStringView(u" ou "), QStringView(u" et ")}) {
                if (liaison <= 0 && l.size() > 4)
                    continue; // a qualifier is not joined by "de"
                if (!motApres(ref, finNom, {l}, debut).isEmpty()) {
                    debutSuite = debut;
                    break;
                }
            }
        }
        if (debutSuite > 0) {
            // The longest run of at most three words after them that makes a food with the head.
            std::vector<qsizetype> fins;
            for (qsizetype f = finMot(debutSuite); fins.size() < 3 && f > debutSuite;) {
                fins.push_back(f);
                if (f + 1 >= ref.size() || ref[f] != QLatin1Char(' ') || !ref[f + 1].isLetter())
                    break;
                f = finMot(f + 1);
            }
            for (auto f = fins.rbegin(); f != fins.rend(); ++f) {
                const QString suite = ref.mid(debutSuite, *f - debutSuite);
                const bool trouve =
                    liaison > 0 ? ajouteNomPartage(tete + QStringLiteral(" de ") + suite, debutSuite, *f - debutSuite) ||
                                      ajouteNomPartage(tete + QStringLiteral(" d'") + suite, debutSuite, *f - debutSuite)
                                : ajouteNomPartage(tete + QLatin1Char(' ') + suite, debutSuite, *f - debutSuite);
                if (trouve)
                    break;
            }
            continue;
        }
        // One word before "ou" and the second food: that word with each complement of the second.
        if (liaison > 0 && debutNom >= 5 && QStringView(ref).mid(debutNom - 4, 4).compare(QLatin1String(" ou "), Qt::CaseInsensitive) == 0) {
            qsizetype debutMot = debutNom - 4;
            while (debutMot > 0 && ref[debutMot - 1].isLetter())
                --debutMot;
            const QString mot = ref.mid(debutMot, debutNom - 4 - debutMot);
            if (mot.isEmpty())
                continue;
            for (auto [i, l] = liaisonDe(nom, 0); i > 0; std::tie(i, l) = liaisonDe(nom, i + 1)) {
                const QString complement = nom.mid(i + l);
                if (ajouteNomPartage(mot + QStringLiteral(" de ") + complement, debutMot, mot.size()) ||
                    ajouteNomPartage(mot + QStringLiteral(" d'") + complement, debutMot, mot.size()))
                    break;
            }
        }
    }
}

// Whether the word is a measure of QTE-TermeUnite.dat ("cube", "sachet"), ignoring case.
bool estMotDeMesure(QStringView mot, const std::vector<TermeUnite> &unites)
{
    return std::any_of(unites.begin(), unites.end(),
                       [&](const TermeUnite &u) { return mot.compare(u.terme, Qt::CaseInsensitive) == 0; });
}

// A food written with the word that qualifies it but without the "de" the base writes between them,
// after it or before it, a measure word possibly between ("bouillon cube volaille", "cube bouillon
// poule", "fond volaille", "huile olive", "pommes terre"): the food the base names with the "de" (or
// its elision, or a blank) is found there, in place of the hits those words made, so that the
// qualifying word never counts as a second food.
void Analyseur::nomsSansPreposition()
{
    const QString &ref = r_.texteReference;
    const std::vector<TermeUnite> &unites = TermesUnite();
    auto &occ = r_.occurrences;
    // The words of letters (and hyphens) that follow one another by single blanks from the 0-based
    // index, forwards (at most `nombre`, starting after the blank at i) or backwards (ending before
    // the blank at i - 1): their (start, end) pairs, nearest first.
    const auto motsApres = [&ref](qsizetype i, int nombre) {
        std::vector<std::pair<qsizetype, qsizetype>> mots;
        while (int(mots.size()) < nombre && i + 1 < ref.size() && ref[i] == QLatin1Char(' ') && ref[i + 1].isLetter()) {
            qsizetype f = i + 1;
            while (f < ref.size() && (ref[f].isLetter() || ref[f] == QLatin1Char('-')))
                ++f;
            mots.emplace_back(i + 1, f);
            i = f;
        }
        return mots;
    };
    const auto motsAvant = [&ref](qsizetype i, int nombre) {
        std::vector<std::pair<qsizetype, qsizetype>> mots;
        while (int(mots.size()) < nombre && i >= 2 && ref[i - 1] == QLatin1Char(' ') && ref[i - 2].isLetter()) {
            qsizetype d = i - 2;
            while (d > 0 && (ref[d - 1].isLetter() || ref[d - 1] == QLatin1Char('-')))
                --d;
            mots.emplace_back(d, i - 1);
            i = d;
        }
        return mots;
    };
    const auto nomAvecPreposition = [this](const QString &tete, const QString &suite, qsizetype debut, qsizetype fin) {
        return ajouteNomPartage(tete + QStringLiteral(" de ") + suite, debut, fin - debut) ||
               ajouteNomPartage(tete + QStringLiteral(" d'") + suite, debut, fin - debut) ||
               ajouteNomPartage(tete + QLatin1Char(' ') + suite, debut, fin - debut);
    };
    const size_t nb = occ.size();
    for (size_t k = 0; k < nb; ++k) {
        if (!occ[k].garde())
            continue;
        const qsizetype debutNom = occ[k].position - 1, finNom = debutNom + occ[k].longueur;
        const QString nom = ref.mid(debutNom, occ[k].longueur);
        // The words after the name, past a measure word: the longest run first.
        auto apres = index_.aDesNomsPlusLongs(nom) ? motsApres(finNom, 4) : decltype(motsApres(finNom, 4)){};
        const qsizetype debutSuite =
            !apres.empty() && estMotDeMesure(QStringView(ref).mid(apres[0].first, apres[0].second - apres[0].first), unites)
                ? (apres.erase(apres.begin()), apres.empty() ? -1 : apres.front().first)
                : (apres.empty() ? -1 : apres.front().first);
        bool trouve = false;
        for (size_t n = std::min<size_t>(apres.size(), 3); n >= 1 && !trouve; --n)
            trouve = nomAvecPreposition(nom, ref.mid(debutSuite, apres[n - 1].second - debutSuite), debutNom,
                                        apres[n - 1].second);
        if (trouve || !occ[k].garde())
            continue;
        // The word before the name, past a measure word.
        const auto avant = motsAvant(debutNom, 2);
        if (avant.empty())
            continue;
        const auto &tete = estMotDeMesure(QStringView(ref).mid(avant[0].first, avant[0].second - avant[0].first), unites) &&
                                   avant.size() > 1
                               ? avant[1]
                               : avant[0];
        const QString motTete = ref.mid(tete.first, tete.second - tete.first);
        if (index_.aDesNomsPlusLongs(motTete))
            nomAvecPreposition(motTete, nom, tete.first, finNom);
    }
}

// Whether the word after the name at the 0-based index is one of estAppretQuiChange's: read only when
// it begins as one of them does, since this is asked of every hit.
bool appretPossible(const QString &ref, qsizetype fin)
{
    if (fin + 2 >= ref.size() || ref[fin] != QLatin1Char(' '))
        return false;
    const QChar c = ref[fin + 1].toLower();
    if (!QStringView(u"sdlcf").contains(c))
        return false;
    qsizetype debut = 0;
    return estAppretQuiChange(motApres(ref, fin, {u" "}, debut));
}

// A food named by what it is made of, that the base lacks (no longer name matched): none of the foods
// its words name counts. Two foods joined by "de" ("saucisse de veau", "beurre de cacao"), or a word
// of the kind ("crème", "lait", "jus"...) before "de" and what it is made of, are such a name; but a
// dose of the food before it ("jus de citron") or a word of origin or use after it ("huile de friture",
// "beurre d'Isigny") is not.
// Whether the later hit names the same record as the earlier one or a group it belongs to.
bool Analyseur::memeFamille(const OccurrenceIngredient &premiere, const OccurrenceIngredient &suivante) const
{
    if (premiere.enregistrement == suivante.enregistrement)
        return true;
    const EnregIngredient &g = enreg(suivante.enregistrementTrouve);
    const EnregIngredient &e = enreg(premiere.enregistrement);
    return dansGroupe(e, g);
}

// Whether the record belongs to the group (or is the group), through its chain of groups. A group's
// chain starts at the group itself, so that a top-level group has one too.
bool Analyseur::dansGroupe(const EnregIngredient &e, const EnregIngredient &g) const
{
    if (!g.ESTGROUPE || e.GROUPE <= 0)
        return false;
    ListeAuto chaine;
    GroupeLePlusEleve(e.GROUPE, &chaine);
    for (int c = 0; c < chaine.NbElementsListe(); ++c)
        if (chaine.RenvoieElement(c).toInt() == entier16(g.GROUPE))
            return true;
    return false;
}

// Whether the word is the singular or plural name of one of the record's doses ("jus" of a lemon,
// "feuilles" of bay).
bool Analyseur::estDoseDe(const QString &mot, int enregistrement) const { return doseDe(mot, enregistrement) != 0; }

// The record of the dose of the record named by the word (singular or plural, case and accents
// ignored: "boites"), 0 when it has none so named.
int Analyseur::doseDe(const QString &mot, int enregistrement) const
{
    ListeAuto doses;
    ListeDosesIngredient(enregistrement, doses, false);
    const QString m = SansAccents(Minuscules(mot), true);
    for (int i = 0; i < doses.NbElementsListe(); ++i) {
        const int n = doses.RenvoieElement(i).trimmed().toInt();
        const EnregIngredient d = LitIngredient(n);
        if (m == SansAccents(Minuscules(d.NOMSING), true) || m == SansAccents(Minuscules(d.NOMPLUR), true))
            return n;
    }
    return 0;
}

// A food in a tin whose tinned form the base holds as another entry: "1 boîte de haricots rouges",
// "pois chiches en conserve" are the cooked food the base names "haricot rouge cuit", "pois chiche
// cuit", when the tin is a dose of that entry and not of the food itself (or is one of the food's
// that stands for another form, with values of its own). The form is a food whose own name is the
// name written followed by the words of its state (prolongementsDuNom); with none, or more than one,
// that holds the tin, the food stays as found. Only the tin says the state: a bunch, a bag or a slice
// of a food ("grappe de tomates", "sachet d'amandes") is the food as named.
void Analyseur::formesDeLaDose()
{
    const QString &ref = r_.texteReference;
    for (OccurrenceIngredient &o : r_.occurrences) {
        if (!o.garde() || o.groupeSansDefaut > 0 || o.enregistrementTrouve != o.enregistrement)
            continue;
        const qsizetype debut = o.position - 1, fin = debut + o.longueur;
        // The measure: the word before "de" and the name (and before its content in brackets, "1 boîte
        // (400 g) de"), or after the name and "en".
        const QStringView avant = QStringView(ref).left(debut);
        qsizetype finMesure = -1;
        if (avant.endsWith(QLatin1String(" de "), Qt::CaseInsensitive))
            finMesure = debut - 4;
        else if (avant.endsWith(QLatin1String(" d'"), Qt::CaseInsensitive) ||
                 avant.endsWith(QStringLiteral(" d\u2019"), Qt::CaseInsensitive))
            finMesure = debut - 3;
        if (finMesure > 0 && ref[finMesure - 1] == QLatin1Char(')')) {
            const qsizetype ouvre = ref.lastIndexOf(QLatin1Char('('), finMesure - 1);
            const qsizetype finLigne = ouvre < 0 ? -1 : ref.indexOf(QLatin1Char('\n'), ouvre);
            finMesure = ouvre > 1 && ref[ouvre - 1] == QLatin1Char(' ') && (finLigne < 0 || finLigne > finMesure)
                            ? ouvre - 1
                            : -1;
        }
        QString mesure;
        if (finMesure > 0) {
            qsizetype d = finMesure;
            while (d > 0 && ref[d - 1].isLetter())
                --d;
            mesure = ref.mid(d, finMesure - d);
        }
        if (estCuillere(mesure)) {
            extraitPourLaCuillere(o, debut);
            continue;
        }
        qsizetype debutApres = 0;
        if (!estBoite(mesure))
            mesure = motApres(ref, fin, {u" en "}, debutApres);
        if (!estBoite(mesure))
            continue;
        const QString dose = QStringLiteral("boîte");
        const int doseAliment = doseDe(dose, o.enregistrement);
        if (doseAliment > 0 && !enreg(doseAliment).DOSE_GERE_DIETETIQUE)
            continue;
        int forme = 0;
        for (const int n : index_.prolongementsDuNom(ref.mid(debut, o.longueur))) {
            if (n == o.enregistrement || enreg(n).ESTGROUPE || !enreg(n).ACTIF || doseDe(dose, n) == 0)
                continue;
            forme = forme == 0 ? n : -1;
        }
        if (forme > 0)
            prendForme(o, forme);
    }
}

// The hit counts for the other form of the food from now on.
void Analyseur::prendForme(OccurrenceIngredient &o, int forme)
{
    o.enregistrement = o.enregistrementTrouve = forme;
    o.groupe = entier16(enreg(forme).GROUPE);
}

// A flavouring measured by the spoon that the base weighs only in another form ("1 c. à thé de
// vanille": the pod has no weight for a spoon): the food's extract or essence, when exactly one such
// entry of the base has a weight per millilitre. Other forms named "<head> de <food>" (a jam, a juice,
// a vinegar, a flour) are other foods a cook would name, so only an extract stands for the food.
void Analyseur::extraitPourLaCuillere(OccurrenceIngredient &o, qsizetype debut)
{
    const EnregIngredient &e = enreg(o.enregistrement);
    if (e.POIDSC > 0 || e.ESTGROUPE)
        return;
    const QString nom = r_.texteReference.mid(debut, o.longueur);
    // A form written after the name ("vanille en poudre") is not the extract.
    if (QStringView(r_.texteReference).mid(debut + o.longueur).startsWith(QLatin1String(" en "), Qt::CaseInsensitive))
        return;
    int forme = 0;
    for (const char *tete : {"extrait de ", "extrait d'", "essence de ", "essence d'"}) {
        const int n = index_.cibleDuNom(QString::fromUtf8(tete) + nom);
        if (n <= 0 || n == forme || enreg(n).ESTGROUPE || !enreg(n).ACTIF || enreg(n).POIDSC <= 0)
            continue;
        forme = forme == 0 ? n : -1;
    }
    if (forme > 0)
        prendForme(o, forme);
}

void Analyseur::nomsComposes()
{
    auto &o = r_.occurrences;
    const QString &ref = r_.texteReference;
    const auto touteEnPosition = [&](qsizetype debut) -> OccurrenceIngredient * {
        for (OccurrenceIngredient &x : o)
            if (x.garde() && x.position - 1 == debut)
                return &x;
        return nullptr;
    };
    std::vector<size_t> aOter;
    qsizetype debutApres = 0;
    for (size_t k = 0; k < o.size(); ++k) {
        const OccurrenceIngredient &x = o[k];
        if (!x.garde())
            continue;
        qsizetype debut = 0;
        const qsizetype fin = x.position - 1 + x.longueur;
        const QString mot = motApresDe(ref, fin, debut);
        // A group without a default food, followed by what makes it one food ("fromage en grains",
        // "viande d'orignal", "fruit à pain"), names a food of the group the base lacks: neither the
        // group nor a food named in its complement counts.
        if (mot.isEmpty()) {
            const QString complement =
                x.groupeSansDefaut > 0 ? motApres(ref, fin, {u" à ", u" au ", u" aux ", u" en "}, debut) : QString();
            if (!complement.isEmpty() && !estQualificatif(complement) && !estForme(complement)) {
                aOter.push_back(k);
                if (OccurrenceIngredient *suivante = touteEnPosition(debut))
                    aOter.push_back(size_t(suivante - o.data()));
            }
            continue;
        }
        OccurrenceIngredient *suivante = touteEnPosition(debut);
        if (suivante != nullptr && memeFamille(x, *suivante))
            continue; // "carbonnades de bœuf": the group of the food before names it again
        if (suivante != nullptr && x.groupeSansDefaut > 0 &&
            dansGroupe(enreg(suivante->enregistrement), enreg(x.enregistrement))) {
            // "viande de bœuf": the food after names a member of the group. The group word and its
            // "de" become part of the food's name, so that the quantity before them is the food's.
            aOter.push_back(k);
            suivante->longueur += suivante->position - x.position;
            suivante->position = x.position;
            continue;
        }
        if (suivante == nullptr && x.groupeSansDefaut > 0 && !estQualificatif(mot)) {
            aOter.push_back(k); // "fromage de Herve"
            continue;
        }
        if (suivante != nullptr) {
            aOter.push_back(k);
            aOter.push_back(size_t(suivante - o.data()));
        } else if (estTeteDeCompose(ref.mid(x.position - 1, x.longueur)) && mot[0].isLower() && !estQualificatif(mot)) {
            aOter.push_back(k);
        }
    }
    // A food after a word of the kind that is not a food of the base ("jus de tomate", "pâte de coing").
    for (size_t k = 0; k < o.size(); ++k) {
        const OccurrenceIngredient &x = o[k];
        if (!x.garde())
            continue;
        const QStringView avant = QStringView(ref).left(x.position - 1);
        // A food named after "en" gives the shape of what comes before it ("en rosettes", "en
        // julienne"), not an ingredient.
        if (avant.endsWith(QLatin1String(" en ")) && avant.size() > 4 && avant[avant.size() - 5].isLetter()) {
            aOter.push_back(k);
            continue;
        }
        // The word before the food, with "de" or "d'" between them or not.
        qsizetype finTete = -1;
        if (avant.endsWith(QLatin1String(" de "), Qt::CaseInsensitive))
            finTete = avant.size() - 4;
        else if (avant.endsWith(QLatin1String(" d'"), Qt::CaseInsensitive) ||
                 avant.endsWith(QStringLiteral(" d\u2019"), Qt::CaseInsensitive))
            finTete = avant.size() - 3;
        else if (avant.endsWith(QLatin1Char(' ')))
            finTete = avant.size() - 1;
        const bool accole = finTete >= 0 && finTete == avant.size() - 1;
        qsizetype debutTete = std::max<qsizetype>(finTete, 0);
        while (debutTete > 0 && avant[debutTete - 1].isLetter())
            --debutTete;
        const QString tete = finTete < 0 ? QString() : avant.mid(debutTete, finTete - debutTete).toString();
        // Dried or candied after a dose of the food says how the dose is kept ("feuilles de laurier
        // séchées"); after the food itself, it makes another food ("pêches au sirop"), condiments,
        // herbs and spices aside.
        // The words of a part or a colour are short: longer names are neither.
        const QString nomCourt = x.longueur <= 7 ? ref.mid(x.position - 1, x.longueur) : QString();
        if (estPartieSeule(nomCourt) &&
            (!nombreJusteAvant(avant, QStringView(ref).mid(x.position - 1 + x.longueur)) || !motApresDe(ref, x.position - 1 + x.longueur, debutApres).isEmpty())) {
            aOter.push_back(k);
            continue;
        }
        // Whether a kept food's name ends at the 0-based index.
        const auto alimentFinitEn = [&](qsizetype fin) {
            return std::any_of(o.begin(), o.end(), [&](const OccurrenceIngredient &y) {
                return y.garde() && y.position - 1 + y.longueur == fin;
            });
        };
        if (accole && estCouleur(nomCourt) && alimentFinitEn(finTete)) {
            aOter.push_back(k);
            continue;
        }
        // A food after "au", "aux" or "à la" right after another food is what that one is made or kept
        // with ("chocolat aux noisettes", "thon à l'huile", "épinards à la crème"), not one more food.
        bool garniture = false;
        for (QStringView liaison : {QStringView(u" au "), QStringView(u" aux "), QStringView(u" à la "),
                                    QStringView(u" à l'"), QStringView(u" à l\u2019")})
            if (avant.endsWith(liaison, Qt::CaseInsensitive) && alimentFinitEn(avant.size() - liaison.size()))
                garniture = true;
        if (garniture) {
            aOter.push_back(k);
            continue;
        }
        // The category list is looked up once per analysis, and only when a hit asks for it.
        const auto epice = [&] {
            if (!categoriesSechees_)
                categoriesSechees_ = &categoriesSechees();
            const int categorie = int(std::lround(enreg(x.enregistrement).CAT));
            return std::find(categoriesSechees_->begin(), categoriesSechees_->end(), categorie) !=
                   categoriesSechees_->end();
        };
        const qsizetype finNom = x.position - 1 + x.longueur;
        if (appretPossible(ref, finNom) ||
            motApres(ref, finNom, {u" au "}, debutApres).compare(QLatin1String("sirop"), Qt::CaseInsensitive) == 0) {
            if ((accole || tete.isEmpty() || !estDoseDe(tete, x.enregistrement)) && !epice())
                aOter.push_back(k);
            continue;
        }
        if (tete.isEmpty() ||
            (accole ? !estTeteAccolee(tete) : !estTeteDeCompose(tete) && (!estTeteSaufEpices(tete) || epice())))
            continue;
        if (!estDoseDe(tete, x.enregistrement))
            aOter.push_back(k);
    }
    for (size_t k : aOter)
        o[k].enregistrement = -1;
}

void Analyseur::eliminations()
{
    auto &o = r_.occurrences;
    int nb = int(o.size());
    // Hits that overlap: the one inside the other (or the shorter) is dropped.
    for (int k = 0; k < nb; ++k) {
        if (!o[size_t(k)].garde())
            continue;
        for (int j = k + 1; j < nb && o[size_t(k)].garde(); ++j) {
            if (!o[size_t(j)].garde())
                continue;
            const int c = CompareIntervalles(o[size_t(j)].position, o[size_t(j)].longueur, o[size_t(k)].position,
                                             o[size_t(k)].longueur);
            if (c == 1) {
                o[size_t(j)].enregistrement = -1;
            } else if (c == 2) {
                o[size_t(k)].enregistrement = -1;
                break;
            }
        }
    }
    nomsSansPreposition();
    nomsComposes();
    nomsPartages();
    crochetsQuiRedisent();
    formesDeLaDose();
    nb = int(o.size()); // with the hits of the names written once for two foods
    // The same ingredient twice: the later in the text is dropped.
    for (int k = 0; k < nb; ++k) {
        if (!o[size_t(k)].garde())
            continue;
        for (int j = k + 1; j < nb && o[size_t(k)].garde(); ++j) {
            if (o[size_t(j)].enregistrement != o[size_t(k)].enregistrement)
                continue;
            if (o[size_t(k)].position < o[size_t(j)].position) {
                o[size_t(j)].enregistrement = -1;
            } else {
                o[size_t(k)].enregistrement = -1;
                break;
            }
        }
    }
    // A group mentioned after one of its ingredients (or sub-groups) counts for nothing.
    for (int k = 0; k < nb; ++k) {
        if (!o[size_t(k)].garde())
            continue;
        const EnregIngredient &e = enreg(o[size_t(k)].enregistrement);
        if (e.GROUPE <= 0)
            continue;
        float debut;
        if (!e.ESTGROUPE) {
            debut = e.GROUPE;
        } else {
            if (e.SOUSGROUPE <= 0)
                continue;
            debut = e.SOUSGROUPE;
        }
        ListeAuto chaine;
        GroupeLePlusEleve(debut, &chaine);
        for (int c = 0; c < chaine.NbElementsListe(); ++c) {
            const int g = chaine.RenvoieElement(c).toInt();
            for (int j = 0; j < nb; ++j) {
                OccurrenceIngredient &oj = o[size_t(j)];
                if (j == k || !oj.garde() || oj.groupeSansDefaut <= 0)
                    continue;
                if (g == oj.groupe && oj.position > o[size_t(k)].position)
                    oj.enregistrement = -1;
            }
        }
    }
}

// A bracket that only restates what stands before it adds no food: a measure named again ("2 pots de
// farine (pot de yaourt)") is no food, and the food named after a brand ("1 boîte de lait Gloria (lait
// concentré non sucré)") is the food the line counts, with the quantity written before the brand, when it
// has the head of the name before the brand.
void Analyseur::crochetsQuiRedisent()
{
    const QString &ref = r_.texteReference;
    auto &o = r_.occurrences;
    const auto premierMot = [](const QString &nom) { return Minuscules(nom.section(QLatin1Char(' '), 0, 0)); };
    for (size_t j = 0; j < o.size(); ++j) {
        OccurrenceIngredient &b = o[j];
        if (!b.garde())
            continue;
        // The bracket opened on the hit's line before it: one further back is closed by then or holds a
        // line end.
        if (b.position < 2)
            continue;
        const qsizetype debutLigne = ref.lastIndexOf(QLatin1Char('\n'), b.position - 2) + 1;
        const qsizetype ouvreDansLigne =
            QStringView(ref).mid(debutLigne, b.position - 1 - debutLigne).lastIndexOf(QLatin1Char('('));
        if (ouvreDansLigne < 0)
            continue;
        const qsizetype ouvre = debutLigne + ouvreDansLigne;
        const QString avantNom = ref.mid(ouvre + 1, b.position - 2 - ouvre);
        const qsizetype ferme = ref.indexOf(QLatin1Char(')'), ouvre);
        const qsizetype finLigne = ref.indexOf(QLatin1Char('\n'), ouvre);
        if (ferme < b.position || (finLigne >= 0 && finLigne < ferme))
            continue;
        const QString dedans = Minuscules(ref.mid(ouvre + 1, ferme - ouvre - 1).simplified());
        const auto &unites = TermesUnite();
        if (std::any_of(unites.begin(), unites.end(), [&](const TermeUnite &u) { return Minuscules(u.terme) == dedans; })) {
            b.enregistrement = -1;
            continue;
        }
        if (!avantNom.trimmed().isEmpty())
            continue;
        // The food before the bracket, with at most two words (a brand) and no number between.
        const QString nomB = ref.mid(b.position - 1, b.longueur);
        bool redit = false;
        for (size_t k = 0; k < o.size() && !redit; ++k) {
            OccurrenceIngredient &a = o[k];
            if (k == j || !a.garde() || a.position + a.longueur - 1 > ouvre)
                continue;
            const QString entre = ref.mid(a.position - 1 + a.longueur, ouvre - (a.position - 1 + a.longueur));
            if (entre.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() > 2 ||
                std::any_of(entre.begin(), entre.end(), [](QChar c) { return !c.isLetter() && c != QLatin1Char(' '); }))
                continue;
            if (premierMot(ref.mid(a.position - 1, a.longueur)) != premierMot(nomB))
                continue;
            a.enregistrement = b.enregistrement;
            a.enregistrementTrouve = b.enregistrementTrouve;
            a.groupe = b.groupe;
            a.groupeSansDefaut = b.groupeSansDefaut;
            b.enregistrement = -1;
            redit = true;
        }
        if (!redit)
            aliasDeMarque(b, debutLigne, ouvre);
    }
}

// A brand the base does not know (a word with a capital) right before the bracket that names its food, after the line's
// quantity and without a food before it on the line ("1 cube Maggi (bouillon de volaille)"): the hit
// stands at the brand, so that the quantity written before the brand is the food's.
void Analyseur::aliasDeMarque(OccurrenceIngredient &b, qsizetype debutLigne, qsizetype ouvre)
{
    const QString &ref = r_.texteReference;
    for (const OccurrenceIngredient &a : r_.occurrences)
        if (a.garde() && a.position - 1 >= debutLigne && a.position - 1 < ouvre)
            return;
    // One or two words right before the bracket, of letters, each with a capital ("Nestlé Dessert").
    const auto motAvant = [&](qsizetype fin) -> qsizetype {
        qsizetype d = fin;
        while (d > debutLigne && (ref[d - 1].isLetter() || ref[d - 1] == QLatin1Char('-')))
            --d;
        if (d == fin || !ref[d].isUpper() || (d > debutLigne && ref[d - 1] != QLatin1Char(' ')))
            return -1;
        return d;
    };
    qsizetype fin = ouvre;
    while (fin > debutLigne && ref[fin - 1] == QLatin1Char(' '))
        --fin;
    qsizetype debut = motAvant(fin);
    if (debut < 0)
        return;
    if (debut - 1 > debutLigne && motAvant(debut - 1) >= 0)
        debut = motAvant(debut - 1);
    // A measure with a capital is no brand ("1 Sachet (levure chimique)").
    if (estMotDeMesure(QStringView(ref).mid(debut, fin - debut), TermesUnite()))
        return;
    // The quantity before the brand: a number, in figures or in words.
    const QStringView avant = QStringView(ref).mid(debutLigne, debut - debutLigne);
    const bool quantite =
        std::any_of(avant.begin(), avant.end(), [](QChar c) { return c.isDigit(); }) ||
        std::ranges::any_of(avant.split(QLatin1Char(' ')), [](QStringView m) {
            return EstNombreEcrit(m.toString()) || m.compare(QLatin1String("demi"), Qt::CaseInsensitive) == 0;
        });
    if (!quantite)
        return;
    b.position = int(debut) + 1;
    b.longueur = int(fin - debut);
}

// A name that starts its segment and whose quantity follows a colon or a comma that ends the line
// ("Lait : 1/4 l", "Panais, 4", "Beurre demi-sel, 30 g"): the separator, which the window around the
// name then goes past to the end of the line; a null character when the line is not of that layout.
// s and fin are the 1-based first and last positions of the window, finLigne the end of the line.
QChar Analyseur::quantiteApresSeparateur(const OccurrenceIngredient &o, int s, int fin, int finLigne) const
{
    const QString &ref = r_.texteReference;
    finLigne = std::min(finLigne, int(ref.size()));
    if (fin >= finLigne || fin < 1)
        return QChar();
    const QChar sep = ref[fin]; // 0-based fin is the character after the window
    if (sep != QLatin1Char(':') && sep != QLatin1Char(','))
        return QChar();
    for (int i = s; i < o.position; ++i)
        if (ref[i - 1].isDigit())
            return QChar(); // the quantity stands before the name ("2 carottes, 1 oignon")
    qsizetype j = fin + 1;
    while (j < finLigne && ref[j] == QLatin1Char(' '))
        ++j;
    if (j >= finLigne || !(ref[j].isDigit() || ref[j].unicode() == 0xBD || ref[j].unicode() == 0xBC ||
                           ref[j].unicode() == 0xBE || (ref[j].unicode() >= 0x2153 && ref[j].unicode() <= 0x215E) ||
                           CommenceParNombreEnMots(ref.mid(j, finLigne - j))))
        return QChar();
    for (qsizetype k = j; k < finLigne; ++k) {
        const bool virguleDecimale = ref[k] == QLatin1Char(',') && k > j && ref[k - 1].isDigit() &&
                                     k + 1 < finLigne && ref[k + 1].isDigit(); // "0,250 kg"
        if ((ref[k] == QLatin1Char(',') && !virguleDecimale) || ref[k] == QLatin1Char(':') ||
            ref[k] == QLatin1Char(';'))
            return QChar(); // more than one quantity follows
    }
    for (const OccurrenceIngredient &x : r_.occurrences)
        if (x.garde() && x.position > fin && x.position <= finLigne)
            return QChar(); // another food follows
    return sep;
}

// The phrase a hit's quantity is read in: the window around its name, the name replaced by
// <INGREDIENT>, the quantity words replaced, on one line with single blanks.
QString Analyseur::phraseQuantite(const OccurrenceIngredient &o) const
{
    const QString &ref = r_.texteReference;
    const int longueurPrepare = int(r_.textePrepare.size());
    // The window around the name: at most 32 characters either side, cut at the line and at the
    // segment (", " ";" ":") that hold the name.
    const int p = o.position;
    int s = p - 32 > 1 ? p - 32 : 1;
    if (p > s)
        s = DebutLigne(MilieuTexte(ref, s, p - s), p - s) + s - 1;
    if (p > s)
        s = DebutSegment(MilieuTexte(ref, s, p - s), p - s) + s - 1;
    const int q = p + o.longueur;
    int e2 = q + 32 < longueurPrepare ? q + 32 : longueurPrepare;
    if (q < e2)
        e2 = FinLigne(MilieuTexte(ref, s, e2 - s), q - s) + s;
    const int finLigne = e2;
    if (q < e2)
        e2 = FinSegment(MilieuTexte(ref, q, e2 - q), 1) + q - 1;
    const QChar separateur = quantiteApresSeparateur(o, s, e2, finLigne);
    if (!separateur.isNull())
        e2 = finLigne;
    QString phrase = MilieuTexte(ref, s, qMax(e2 - s + 1, 0));
    // A synonym that begins with a dose of its ingredient ("noix de beurre") leaves the dose and its
    // "de" in the phrase, so that the quantity is counted in that dose.
    int debutNom = o.enregistrementTrouve != o.enregistrement
                       ? longueurDoseEnTete(MilieuTexte(ref, p, o.longueur), o.enregistrement)
                       : 0;
    if (debutNom >= o.longueur)
        debutNom = 0;
    phrase = MilieuTexte(phrase, 1, qMax(p + debutNom - s, 0)) + QStringLiteral("<INGREDIENT>") +
             MilieuTexte(phrase, qsizetype(q) - s + 1);
    if (!separateur.isNull()) {
        const qsizetype i = phrase.indexOf(separateur, phrase.indexOf(QStringLiteral("<INGREDIENT>")));
        if (i >= 0)
            phrase.replace(i, 1, QStringLiteral(" - "));
    }
    RemplaceMotsQuantite(phrase);
    for (QChar &c : phrase)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    {
        QString reduit;
        reduit.reserve(phrase.size());
        for (QChar c : phrase)
            if (!(c == QLatin1Char(' ') && !reduit.isEmpty() && reduit.back() == QLatin1Char(' ')))
                reduit += c;
        phrase = reduit;
    }
    return phrase;
}

void Analyseur::quantites()
{
    const QString &ref = r_.texteReference;
    auto &occ = r_.occurrences;
    // The phrase of each hit, made when first asked.
    std::vector<std::optional<QString>> phrasesFaites(occ.size());
    const auto phrase = [&](size_t k) -> const QString & {
        if (!phrasesFaites[k])
            phrasesFaites[k] = phraseQuantite(occ[k]);
        return *phrasesFaites[k];
    };
    // The kept hit joined to hit k by "ou" and articles only, before it (avant) or after it; occ.size()
    // when none.
    const auto auChoixDe = [&](size_t k, bool avant) -> size_t {
        const OccurrenceIngredient &o = occ[k];
        for (size_t j = 0; j < occ.size(); ++j) {
            const OccurrenceIngredient &x = occ[j];
            if (j == k || !x.garde() || x.enregistrement == o.enregistrement)
                continue;
            const OccurrenceIngredient &premier = avant ? x : o, &second = avant ? o : x;
            const int fin = premier.position - 1 + premier.longueur;
            // "ou" with two articles at most stands between them.
            constexpr int kLiaisonMax = 16;
            if (second.position - 1 > fin && second.position - 1 - fin <= kLiaisonMax &&
                estLiaisonAuChoix(ref.mid(fin, second.position - 1 - fin)))
                return j;
        }
        return occ.size();
    };
    QString dernierNom;
    int nbLignes = 0;
    QString lignes;
    for (size_t k = 0; k < occ.size(); ++k) {
        const OccurrenceIngredient &o = occ[k];
        if (!o.garde())
            continue;
        const EnregIngredient &e = enreg(o.enregistrement);
        if (e.NOMSINGRECH == dernierNom)
            continue;
        dernierNom = e.NOMSINGRECH;

        journal(kCrLf + QStringLiteral(" + ") + e.NOMSINGRECH + QStringLiteral("\t\t\t\tdans la phrase \"") + phrase(k) +
                QLatin1Char('"'));

        double quantite = 0, quantite2 = 0;
        QString unite, nomDose, unite2;
        double perte = e.TAUXPERTE, cal = e.CALCRU, lip = e.LIPCRU, pro = e.PROCRU, glu = e.GLUCRU;
        const auto calcule = [&](const QString &p) {
            return CalculeQuantite(p, o.enregistrement, quantite, unite, nomDose, quantite2, unite2, perte, cal, lip,
                                   pro, glu);
        };
        bool trouvee = calcule(phrase(k));
        // "30 g de beurre ou de margarine", "crème fraîche ou yaourt grec (2 c. à soupe)": a food offered
        // in place of another, without a quantity of its own, takes the other's.
        for (const bool avant : {true, false}) {
            if (trouvee)
                break;
            const size_t j = auChoixDe(k, avant);
            trouvee = j < occ.size() && calcule(phrase(j));
        }
        if (!trouvee) {
            journal(QStringLiteral(" ! Quantité de l'ingrédient '") + e.NOMSINGRECH + QStringLiteral("' non trouvée !"));
            continue;
        }
        QuantiteIngredient qi;
        qi.grammes = QStringLiteral("0");
        QString detail;
        bool enGrammes = false;
        auto regleUnites = [&](const QString &u, double v) {
            if (u == QLatin1String("u") && !enGrammes && e.POIDSM > 0) {
                qi.grammes = NombreEnTexte(e.POIDSM * v);
                enGrammes = true;
            }
            if (u == QLatin1String("ml") && !enGrammes && e.POIDSC > 0) {
                qi.grammes = NombreEnTexte(e.POIDSC * v);
                enGrammes = true;
            }
        };
        if (quantite != 0) {
            qi.grammes = QStringLiteral("0");
            qi.poids.clear();
            if (unite != QLatin1String("g")) {
                detail = NombreEnTexte(quantite) + QLatin1Char(' ') + unite;
                if (!nomDose.isEmpty())
                    detail += QStringLiteral(" (") + nomDose + QLatin1Char(')');
            } else {
                qi.grammes = NombreEnTexte(quantite);
                enGrammes = true;
            }
            regleUnites(unite, quantite);
        }
        if (quantite2 != 0 && !unite2.isEmpty()) {
            if (unite2 != QLatin1String("g")) {
                if (!detail.isEmpty())
                    detail += QStringLiteral(" / ");
                detail += NombreEnTexte(quantite2) + QLatin1Char(' ') + unite2;
            } else {
                qi.grammes = NombreEnTexte(quantite2);
                enGrammes = true;
            }
            regleUnites(unite2, quantite2);
        }
        qi.enregistrement = o.enregistrement;
        qi.detail = detail;
        if (enGrammes) {
            ++nbLignes;
            const double grammes = LitNombre(qi.grammes) * (100 - perte) / 100;
            auto valeur = [](double v) { return v == -1.0 ? QString() : nombreParam(v); };
            QString ligne = QStringLiteral("<param name = \"") + NombreEnTexte(nbLignes) +
                            QStringLiteral("\" value = \"") + nombreParam(grammes) + QStringLiteral("/g./") +
                            EchappeHtml(e.NOMAFFICHE);
            if (!nomDose.isEmpty())
                ligne += QStringLiteral(" (") + EchappeHtml(nomDose) + QLatin1Char(')');
            ligne += QLatin1Char('/') + valeur(cal) + QLatin1Char('/') + valeur(lip) + QLatin1Char('/') +
                     valeur(pro) + QLatin1Char('/') + valeur(glu) + QStringLiteral("\">");
            lignes += kCrLf + ligne;
            lignes.replace(QLatin1Char(','), QLatin1Char('.'));
            qi.poids = qi.grammes + QStringLiteral(" g");
            if (unite == QLatin1String("g") && !nomDose.isEmpty())
                qi.poids += QStringLiteral(" (") + nomDose + QLatin1Char(')');
        }
        r_.quantites.push_back(std::move(qi));
    }
    r_.donneesDietetiques = nbLignes > 0 ? lignes + kCrLf : QString();
}

void Analyseur::listeIngredientsTrouves()
{
    ListeAuto items, numeros, travail;
    // Groups without a default ingredient, then ingredients.
    for (int passe = 0; passe < 2; ++passe) {
        travail.EffaceTableau();
        for (const OccurrenceIngredient &o : r_.occurrences) {
            if (!o.garde())
                continue;
            if (passe == 0 ? o.groupeSansDefaut >= 1 : (o.groupeSansDefaut == 0 && o.enregistrement >= 1))
                travail.AjoutElement(QString::number(o.enregistrement));
        }
        travail.TriEtSupprimeDoublons(true, nullptr);
        for (int i = 0; i < travail.NbElementsListe(); ++i) {
            const QString numero = travail.RenvoieElement(i);
            const EnregIngredient &e = enreg(numero.toInt());
            const QString nom = e.NOMAFFICHE;
            const QString code =
                CodeIngredientRecette(e, passe == 0, [this](int n) { return enreg(n).NOMAFFICHE; });
            items.AjoutElement(SansAccents(Minuscules(nom), true) + QLatin1Char('\t') + code);
            numeros.AjoutElement(numero);
        }
    }
    items.TriRapideSuivi(&numeros, true);
    QString codes;
    for (int i = 0; i < items.NbElementsListe(); ++i) {
        codes += ExtraitChamp(items.RenvoieElement(i), 2, QStringLiteral("\t")) + QLatin1Char('/');
        r_.ingredients.append(numeros.RenvoieElement(i).toInt());
    }
    r_.codes = codes.isEmpty() ? QString() : QLatin1Char('/') + codes;
    r_.nbIngredients = numeros.NbElementsListe();
}

ResultatAnalyse Analyseur::analyse(const QString &texte, const OptionsAnalyse &options)
{
    r_ = ResultatAnalyse{};
    categoriesSechees_ = nullptr;
    prepare(texte, options);
    index_.chercheTout(Majuscules(r_.textePrepare), r_.texteReference);
    const TableZonesIngredients &z = ZonesIngredients;
    chercheIngredients(z.PremierIngredient, z.DernierIngredient);
    chercheIngredients(z.PremierSynonyme, z.DernierSynonyme);
    chercheIngredients(1, NbGroupes);
    eliminations();
    journal(QStringLiteral("  Analyse de la recette : ") + kCrLf + r_.texteReference + kCrLf, true);
    if (options.chercherQuantites)
        quantites();
    listeIngredientsTrouves();
    if (options.chercherConvives)
        r_.convives = ChercheNbConvives(r_.textePrepare);
    return std::move(r_);
}

ResultatAnalyse analyseAvecBase(const QString &texte, const OptionsAnalyse &options)
{
    const InstantaneIngredients *inst = InstantaneActif();
    IndexNoms &index = indexNoms();
    if (index.instantane != inst || index.generation != inst->generation)
        index.construit(*inst);
    Analyseur a(*inst, index);
    return a.analyse(texte, options);
}
}

const QuantiteIngredient *ResultatAnalyse::quantiteDe(int enregistrement) const
{
    for (const QuantiteIngredient &q : quantites)
        if (q.enregistrement == enregistrement)
            return &q;
    return nullptr;
}

ResultatAnalyse AnalyseRecette(const QString &texte, const OptionsAnalyse &options)
{
    LotIngredients lot;
    return analyseAvecBase(texte, options);
}

QString TexteStockeEnTexteAnalyse(const QString &texteStocke)
{
    QString t = texteStocke;
    RemplaceTexte(t, QStringLiteral("#"), kCrLf, false, -1);
    return t;
}

struct LotAnalyse::Prive {
    LotIngredients lot;
};

LotAnalyse::LotAnalyse() : d(new Prive) {}
LotAnalyse::~LotAnalyse() { delete d; }

ResultatAnalyse LotAnalyse::analyse(const QString &texte, const OptionsAnalyse &options)
{
    return analyseAvecBase(texte, options);
}

ResultatAnalyse LotAnalyse::analyseTexteStocke(const QString &texteStocke, const OptionsAnalyse &options)
{
    return analyseAvecBase(TexteStockeEnTexteAnalyse(texteStocke), options);
}

void AnalyseTexteRecette(QString &texte, bool appliqueRegles, QString &codes, int &nbIngredients, ListeAuto &liste,
                         int, bool chercheQuantites, bool colore)
{
    OptionsAnalyse options;
    options.appliquerRegles = appliqueRegles;
    options.chercherQuantites = chercheQuantites;
    DerniereAnalyse = AnalyseRecette(texte, options);
    texte = DerniereAnalyse.textePrepare;
    if (chercheQuantites) {
        if (DerniereAnalyse.donneesDietetiques.isEmpty()) {
            DonneesDietetiques.clear();
        } else {
            QString d = DonneesDietetiques + DerniereAnalyse.donneesDietetiques.chopped(2);
            d.replace(QLatin1Char(','), QLatin1Char('.'));
            DonneesDietetiques = d + kCrLf;
        }
    }
    if (colore && ColorationAnalyse)
        ColorationAnalyse();
    liste.EffaceTableau();
    for (int n : DerniereAnalyse.ingredients)
        liste.AjoutElement(QString::number(n));
    codes = DerniereAnalyse.codes;
    nbIngredients = liste.NbElementsListe();
}

QString CodeIngredientRecette(const EnregIngredient &e, bool commeGroupe, const std::function<QString(int numero)> &nomAffiche)
{
    if (commeGroupe)
        return QLatin1Char('[') + e.NOMAFFICHE + QLatin1Char(']');
    // The ingredient's key without its two slashes.
    const QString cle = CleIngredient(e, nomAffiche);
    return cle.mid(1, cle.size() - 2);
}

bool EnregistreIngredientsRecette(int numRecette, const QString &codes, int nbIngredients, EntreeRecette &entree)
{
    if (entree.CodesIngredients == codes && donnees::ValeurNombre(entree.NbIngredientsRecette) == nbIngredients)
        return false;
    if (StatutAnalyse)
        StatutAnalyse(QStringLiteral("Mise à jour des ingrédients..."));
    const EntreeRecette avant = entree;
    entree.NbIngredientsRecette = QString::number(nbIngredients);
    entree.CodesIngredients = codes;
    const bool ecrit = EcritFicheRecette(entree, numRecette, false, false);
    if (ecrit)
        RecetteSauveeAvant = true;
    else
        entree = avant;
    if (StatutAnalyse)
        StatutAnalyse(QStringLiteral("Prêt"));
    return ecrit;
}

QString EchappeHtml(const QString &texte)
{
    QString r;
    r.reserve(texte.size());
    for (QChar c : texte) {
        switch (c.unicode()) {
        case u'&': r += QStringLiteral("&amp;"); break;
        case u'"': r += QStringLiteral("&quot;"); break;
        case u'<': r += QStringLiteral("&lt;"); break;
        case u'>': r += QStringLiteral("&gt;"); break;
        default: r += c;
        }
    }
    return r;
}

void CompleteDonneesDietetiques(QString &donnees, const QString &convives, const QString &titre)
{
    if (donnees.isEmpty())
        return;
    if (convives == QLatin1String("?"))
        donnees += QStringLiteral("<param name = \"ConvivesRecette\" value = \"?\">");
    else
        donnees += QStringLiteral("<param name = \"ConvivesRecette\" value = \"") + EchappeHtml(convives) +
                   QStringLiteral("\"> ");
    donnees += kCrLf + QStringLiteral("<param name = \"NomRecette\" value = \"") + EchappeHtml(titre) +
               QStringLiteral("\">");
}

void DecoupeEnMots(QStringList &mots, const QString &texte, bool decoupe)
{
    QString t = Majuscules(texte);
    mots.clear();
    if (!decoupe) {
        mots << QString() << t << QString();
        return;
    }
    while (t.contains(QLatin1String("  ")))
        t.replace(QLatin1String("  "), QLatin1String(" "));
    const int n = NbChamps(t, QStringLiteral(" "));
    mots.reserve(n + 2);
    mots << QString();
    for (int i = 1; i <= n; ++i)
        mots << ExtraitChamp(t, i, QStringLiteral(" "));
    mots << QString();
}
