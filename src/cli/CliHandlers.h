// The command functions of the command-line tool, one per file, listed in
// CliCommandTable.cpp.
#pragma once

#include "CliCommand.h"

// Each command takes its command-line words and the shared context and returns the process exit
// code, so all of them can be called the same way from one table.
int CmdNew(const QStringList& args, CliContext& ctx);
int CmdShow(const QStringList& args, CliContext& ctx);
int CmdSet(const QStringList& args, CliContext& ctx);
int CmdCodes(const QStringList& args, CliContext& ctx);
int CmdRegister(const QStringList& args, CliContext& ctx);
int CmdLiteral(const QStringList& args, CliContext& ctx);
// send, like terminal and macro, is among the hand-given commands that CliHistoryWatch records.
int CmdSend(const QStringList& args, CliContext& ctx);
int CmdRead(const QStringList& args, CliContext& ctx);
int CmdDump(const QStringList& args, CliContext& ctx);
int CmdLogs(const QStringList& args, CliContext& ctx);
int CmdFleet(const QStringList& args, CliContext& ctx);
int CmdConnect(const QStringList& args, CliContext& ctx);
// The report of diff and compare is printed by PrintDifferenceReport, which returns 0 for equal
// configurations and 1 for different ones.
int CmdDiff(const QStringList& args, CliContext& ctx);
int CmdCompare(const QStringList& args, CliContext& ctx);
// terminal reads its lines through CliLineReader, edited with libedit when on a terminal.
int CmdTerminal(const QStringList& args, CliContext& ctx);
int CmdMacro(const QStringList& args, CliContext& ctx);
int CmdFtp(const QStringList& args, CliContext& ctx);
int CmdUpgrade(const QStringList& args, CliContext& ctx);
int CmdCheckUpdates(const QStringList& args, CliContext& ctx);
int CmdLang(const QStringList& args, CliContext& ctx);
int CmdReport(const QStringList& args, CliContext& ctx);
int CmdDisplay(const QStringList& args, CliContext& ctx);
// image builds and reads the equation set's image through BuildEquationImageFile and
// ReadEquationImageFile.
int CmdImage(const QStringList& args, CliContext& ctx);
int CmdEq(const QStringList& args, CliContext& ctx);
int CmdExport(const QStringList& args, CliContext& ctx);
int CmdImport(const QStringList& args, CliContext& ctx);
int CmdPorts(const QStringList& args, CliContext& ctx);
int CmdScan(const QStringList& args, CliContext& ctx);
int CmdWrite(const QStringList& args, CliContext& ctx);
int CmdRestore(const QStringList& args, CliContext& ctx);
int CmdHistory(const QStringList& args, CliContext& ctx);
int CmdCompletion(const QStringList& args, CliContext& ctx);
int CmdManPage(const QStringList& args, CliContext& ctx);
int CmdReference(const QStringList& args, CliContext& ctx);
