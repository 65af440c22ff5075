/*
 * Derives accent-free spellings for ingredient names, quantity words and protected phrases, and
 * drops those the French word list shows to be ambiguous. A MotsFrancais is filled by lis, then by
 * ajouteNomsDeLaBase; formeSure judges one word against it and FormeSansAccents a whole name. The
 * last three functions pass their texts through FormeSansAccents and turn the accepted forms into
 * synonyms, rule pairs or phrase lines. The base names must be added before that, since otherwise
 * no unchanged word can vouch for its neighbours.
 */
#include "sources/FormesSansAccents.h"

#include "shared/FonctionsChaine.h"

#include <QFile>
#include <QRegularExpression>

// Indexes each word as itself and under its plain form: "pâte" and "pâté" both land under "pate",
// which is how formeSure finds the rivals of a word.
MotsFrancais MotsFrancais::lis(const QString &chemin) {
    MotsFrancais m;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QString &ligne : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString mot = ligne.trimmed().toLower();
        if (mot.isEmpty())
            continue;
        m.mots_.insert(mot);
        m.parForme_[SansAccents(mot, false)].append(mot);
    }
    return m;
}

void MotsFrancais::ajouteNomsDeLaBase(const TableIngredientsSource &table) {
    static const QRegularExpression separateurs(QStringLiteral("[ '\\-]+"));
    for (const IngredientSource &l : table.lignes) {
        for (const QString &nom : {l.singulier, l.pluriel}) {
            const QStringList motsNom = nom.toLower().split(separateurs, Qt::SkipEmptyParts);
            for (const QString &mot : motsNom)
                motsDeLaBase_.insert(mot);
            // "pâté de campagne" adds three words to motsDeLaBase_ but nothing here. The size test
            // also protects first() when an empty plural splits into no word.
            if (motsNom.size() == 1 && l.nature != NatureIngredientSource::Dose)
                nomsSimples_.insert(motsNom.first());
        }
    }
}

bool MotsFrancais::formeSure(const QString &mot) const {
    const QString m = mot.toLower();
    const QString forme = SansAccents(m, false);
    // A word without accents has nothing to lose, so it passes even when the list is empty.
    if (forme == m)
        return true;
    if (mots_.contains(forme))
        return false;
    for (const QString &autre : parForme_.value(forme)) {
        if (autre == m)
            continue;
        // A past participle of a verb of the list ("crémé", "crémées") is no other word to take.
        static const QRegularExpression participe(QStringLiteral("^(.*)é(e|s|es)?$"));
        // The ending is cut off and "er" put back: "crémées" gives "crém", then "crémer". The
        // rival is ignored only if that verb is listed and the base does not use the rival itself.
        const QRegularExpressionMatch r = participe.match(autre);
        if (r.hasMatch() && mots_.contains(r.captured(1) + QStringLiteral("er")) && !motsDeLaBase_.contains(autre))
            continue;
        return false;
    }
    return true;
}

QString FormeSansAccents(const QString &nom, const MotsFrancais &mots) {
    const QString forme = SansAccents(nom, false);
    if (forme == nom || forme.trimmed().isEmpty())
        return QString();
    // The changed words, cut at blanks, hyphens and apostrophes ("céleri-rave", "d'épices").
    static const QRegularExpression separateurs(QStringLiteral("[ '\\-]+"));
    const QStringList motsNom = nom.split(separateurs, Qt::SkipEmptyParts);
    bool unMotSur = false, unMotChange = false;
    for (const QString &mot : motsNom) {
        if (SansAccents(mot, false) == mot) {
            // In "saumon fumé" the unchanged "saumon" is enough to accept "saumon fume", whatever
            // formeSure says of "fumé".
            if (motsNom.size() > 1 && mots.estNomDeLaBase(mot))
                unMotSur = true;
            continue;
        }
        unMotChange = true;
        if (mots.formeSure(mot))
            unMotSur = true;
    }
    if (!unMotChange || !unMotSur)
        return QString();
    // A single word must itself be safe as a whole ("céleri-rave" is, "pâte" is not).
    if (motsNom.size() == 1 && !mots.formeSure(nom))
        return QString();
    return forme;
}

void AjouteSynonymesSansAccents(TableIngredientsSource &table, const MotsFrancais &mots) {
    // Every name already searched, in lower case. Generated forms join it as they are made, so
    // when two names lead to the same form the first line keeps it.
    QSet<QString> cherches;
    for (const IngredientSource &l : table.lignes) {
        if (l.nature == NatureIngredientSource::Dose)
            continue;
        cherches.insert(Minuscules(l.singulier));
        if (!l.pluriel.isEmpty())
            cherches.insert(Minuscules(l.pluriel));
    }
    // The loop walks a copy because it appends to table.lignes; iterating over the table itself
    // would break when the vector grows, and would visit the new synonyms too.
    const QVector<IngredientSource> lignes = table.lignes;
    for (const IngredientSource &l : lignes) {
        if (l.nature != NatureIngredientSource::Ingredient && l.nature != NatureIngredientSource::Synonyme)
            continue;
        QString singulier = FormeSansAccents(l.singulier, mots);
        QString pluriel = l.pluriel.isEmpty() ? QString() : FormeSansAccents(l.pluriel, mots);
        if (cherches.contains(Minuscules(singulier)))
            singulier.clear();
        if (cherches.contains(Minuscules(pluriel)))
            pluriel.clear();
        // If only the plural form survives, it moves into the singular field, so an added synonym
        // never has an empty singular.
        if (singulier.isEmpty()) {
            singulier = pluriel;
            pluriel.clear();
        }
        if (singulier.isEmpty())
            continue;
        IngredientSource s;
        s.ligne = l.ligne;
        s.nature = NatureIngredientSource::Synonyme;
        s.singulier = singulier;
        s.pluriel = pluriel;
        // A synonym's form is attached to the same target as the synonym, not to the synonym, so
        // no chain of synonyms arises.
        s.rattachement = l.nature == NatureIngredientSource::Synonyme ? l.rattachement : l.nomAffiche;
        cherches.insert(Minuscules(singulier));
        if (!pluriel.isEmpty())
            cherches.insert(Minuscules(pluriel));
        table.lignes.append(s);
    }
}

QString ReglesQuantiteSansAccents(const QStringList &textesTermes, const TableIngredientsSource &table,
                                  const MotsFrancais &mots) {
    QStringList termes;
    for (const QString &texte : textesTermes) {
        for (const QString &ligne : texte.split(QLatin1Char('\n'))) {
            const QString l = ligne.trimmed();
            if (l.isEmpty() || l.startsWith(QLatin1Char(';')))
                continue;
            // The term is the first tab-separated column; what follows it is not used.
            termes.append(l.section(QLatin1Char('\t'), 0, 0));
        }
    }
    for (const IngredientSource &l : table.lignes) {
        if (l.nature != NatureIngredientSource::Dose)
            continue;
        termes << l.singulier << l.pluriel;
    }
    // One rule per word, so that it applies whatever rule ran before on the words around it.
    QStringList vus;
    QString regles = QStringLiteral("; Mots des quantités écrits sans accents (« pincee », « cuillere »), produits à la "
                                    "construction du dossier.\n");
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    for (const QString &terme : termes) {
        for (const QString &mot : terme.split(blancs, Qt::SkipEmptyParts)) {
            const QString m = Minuscules(mot);
            // Tokens without a letter, such as numbers or signs, get no rule, and a word met in
            // several terms is handled once.
            if (vus.contains(m) || !std::any_of(m.begin(), m.end(), [](QChar c) { return c.isLetter(); }))
                continue;
            vus.append(m);
            const QString forme = FormeSansAccents(m, mots);
            if (forme.isEmpty())
                continue;
            // The first line is the text to find, the second its replacement. The blanks around
            // both confine a rule to whole words and leave the spacing as it was.
            regles += QLatin1Char(' ') + forme + QStringLiteral(" \n ") + m + QStringLiteral(" \n");
        }
    }
    return regles;
}

QString PhrasesProtegeesSansAccents(const QString &texteMotsAEviter, const MotsFrancais &mots) {
    QStringList phrases;
    for (const QString &ligne : texteMotsAEviter.split(QLatin1Char('\n'))) {
        // Just the carriage return is removed: leading and trailing blanks stay part of the phrase
        // and pass into the generated line.
        const QString l = ligne.endsWith(QLatin1Char('\r')) ? ligne.chopped(1) : ligne;
        if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1Char(';')))
            phrases.append(l);
    }
    QString lignes = QStringLiteral("; Les mêmes sans accents (« a cafe »), produites à la construction du dossier.\n");
    for (const QString &p : phrases) {
        const QString forme = FormeSansAccents(p, mots);
        // A form that the source text already lists, in whatever case, is not written again.
        if (!forme.isEmpty() && !phrases.contains(forme, Qt::CaseInsensitive))
            lignes += forme + QLatin1Char('\n');
    }
    return lignes;
}
