// Equation line targets as the command line names them: every spelling of every kind, the
// number rules, and the names and numbers that are refused.
#include "CliEquationTarget.h"
#include "EquationTables.h"

#include <gtest/gtest.h>

using namespace Equation;

TEST(EquationCliTarget, NamesAndNumbers)
{
    const struct {
        const char* name;
        std::optional<int> number;
        int kind; // -1: refused
        int expectedNumber;
    } cases[] = {
        {"TEMPBOOL", std::nullopt, TempBool, 1},   {"tempfloat", 7, TempFloat, 7},
        {"USERFLOAT3", std::nullopt, UserFloat, 3}, {"USERBOOL12", 12, UserBool, 12},
        {"USERBOOL12", 11, -1, 0},                  {"USERFLOAT51", std::nullopt, UserFloat, 51},
        {"DIGOUT1", std::nullopt, DigOut1, 1},      {"digout6", 6, DigOut6, 6},
        {"DIGOUT7", std::nullopt, -1, 0},           {"DIGOUT", std::nullopt, -1, 0},
        {"TIMER3", std::nullopt, Timer1 + 2, 3},    {"TIMER", 8, Timer8, 8},
        {"TIMER9", std::nullopt, -1, 0},            {"ALARM", std::nullopt, UserAlarm, 0},
        {"Set User Alarm", 0, UserAlarm, 0},        {"ALARM", 3, -1, 0},
        {"COMMENT", std::nullopt, Comment, 1},      {"NOTUSED", std::nullopt, NotUsed, 10},
        {"<NOT USED>", std::nullopt, NotUsed, 10},  {"FLOAT", std::nullopt, -1, 0},
        {"", std::nullopt, -1, 0},                  {"ALARM2", std::nullopt, -1, 0},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<CliEquationTarget> t = CliEquationTarget::Parse(QString::fromLatin1(c.name), c.number, &error);
        if (c.kind < 0) {
            EXPECT_FALSE(t) << c.name;
            EXPECT_FALSE(error.isEmpty()) << c.name;
            continue;
        }
        ASSERT_TRUE(t) << c.name << ": " << qPrintable(error);
        EXPECT_EQ(t->kind, c.kind) << c.name;
        EXPECT_EQ(t->number, c.expectedNumber) << c.name;
    }
}
