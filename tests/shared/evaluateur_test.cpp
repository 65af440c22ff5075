// Expression evaluator of the quantity rules (French regional form: "," as decimal separator).
#include "shared/Evaluateur.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {
struct Cas {
    const char *expression;
    double attendu;
};
}

TEST(EvalueExpression, Values)
{
    const Cas cas[] = {
        {"(1+2)*3", 9},       {"2*(3+(4-1))", 12},   {"2^3", 8},          {"1+2*3", 7},
        {"2*3-1", 5},         {"1,5*2", 3},          {"DEC[25]", 0.25},   {"DEC[5]", 0.5},
        {"DEC[05]", 0.05},    {"DEC[0]", 0},         {"dec[5]", 0.5},     {"", 0},
        {"   ", 0},           {" 1 + 2 ", 3},        {",5", 0.5},         {"12", 12},
        // Grouping: the first occurrence cuts, so repeated operators group to the right.
        {"10-2-3", 11},       {"8/4/2", 4},          {"2^3^2", 512},      {"6/2*3", 9},
        {"1-2+3", 2},
        // Signs: an empty operand is 0; a sign right after an operator belongs to its operand.
        {"-3", -3},           {"5--2", 7},           {"-2^2", -4},        {"2*-3", -6},
        {"10/-2", -5},        {"2^-1", 0.5},         {"1*-2-3", -5},      {"1+-2", -1},
        {"2*+3", 6},
        // A parenthesised negative value stays one operand.
        {"2*(1-3)", -4},      {"10/(1-3)", -5},      {"(1-3)^2", 4},      {"1-(0-2)", 3},
        {"(((2)))", 2},       {"(1+1)*(1+1)", 4},
        // Group values carry 15 significant digits, as their text form does.
        {"(1/3)*3", 0.999999999999999},
    };
    for (const Cas &c : cas) {
        const std::optional<double> v = EvalueExpression(QString::fromUtf8(c.expression));
        ASSERT_TRUE(v.has_value()) << c.expression;
        EXPECT_DOUBLE_EQ(*v, c.attendu) << c.expression;
    }
}

TEST(EvalueExpression, ErrorsAreReportedNotReturnedAsValues)
{
    const char *erreurs[] = {
        "1/0", "5/(2-2)", "0/0", "10/(1-1)*2", // division by zero
        "abc", "2*x", "1.5", "1,2,3",          // operands that do not read as numbers
        "(1+2", "1+2)", ")(",                  // unbalanced parentheses
        "DEC[5",                               // "DEC[" without "]"
        "10^400", "(0-8)^0,5", "0^-1",         // results that are not finite numbers
    };
    for (const char *e : erreurs)
        EXPECT_FALSE(EvalueExpression(QString::fromUtf8(e)).has_value()) << e;
}

TEST(EvalueExpression, LongChainsAndDeepNestingDoNotCrash)
{
    QString chaine = QStringLiteral("1");
    for (int i = 1; i < 1000; ++i)
        chaine += QStringLiteral("+1");
    EXPECT_EQ(EvalueExpression(chaine), 1000.0);

    const QString profond = QString(100000, u'(') + QStringLiteral("1") + QString(100000, u')');
    EXPECT_FALSE(EvalueExpression(profond).has_value());
    const QString raisonnable = QString(200, u'(') + QStringLiteral("7") + QString(200, u')');
    EXPECT_EQ(EvalueExpression(raisonnable), 7.0);
}

TEST(TexteNombreRegional, WritesWhatTheEvaluatorReads)
{
    const std::pair<double, const char *> cas[] = {
        {0, "0"},          {0.5, "0,5"},           {-2, "-2"},
        {123.456, "123,456"}, {1.0 / 3, "0,333333333333333"}, {1e20, "100000000000000000000"},
        {1e-5, "0,00001"}, {-0.25, "-0,25"},       {2.5e-3, "0,0025"},
    };
    for (const auto &[v, t] : cas) {
        EXPECT_EQ(TexteNombreRegional(v), QString::fromUtf8(t)) << v;
        // Read back within the 15 significant digits written.
        EXPECT_NEAR(EvalueExpression(TexteNombreRegional(v)).value_or(-999), v, std::abs(v) * 1e-14) << v;
    }
    // A value put in place of a rule's placeholder, negative or not.
    EXPECT_EQ(EvalueExpression(QStringLiteral("3*") + TexteNombreRegional(-1.5)), -4.5);
}
