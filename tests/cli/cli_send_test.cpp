// quelvane-cli send as a process: frames go out, replies come back decoded, and the exit
// status says whether every frame was completed or answered.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_process.h"

using clitest::runCli;
using clitest::SimProcess;

// The tests run the program and judge its exit status and printed lines, where "->" marks a frame
// sent and "<-" a reply. This one talks to a separate simulator process over a pty, while the
// others have --simulate supply the chain. The trace check shows that the frame reached the
// simulator.
TEST(CliSend, PowerOnOverASimulatorOnAPtyPrintsAcknowledgeAndCompletion) {
    SimProcess sim;
    ASSERT_FALSE(sim.device().empty());
    clitest::expectPowerOnAnswered(sim.device());
    EXPECT_TRUE(sim.traceHas("Power on"));
}

// Arguments are joined into a frame up to its FF, so the five pairs make one frame and the compact
// lower-case argument another. Five lines follow: inquiry and answer, then command, acknowledge
// and completion.
TEST(CliSend, PairsAsSeparateArgumentsAndCompactFramesAreSentInTurn) {
    const auto run =
        runCli({"send", "--simulate", "1", "81", "09", "04", "00", "FF", "8101040003ff"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0], "-> 81 09 04 00 FF   Power inquiry");
    EXPECT_EQ(lines[1], "<- 90 50 02 FF   Power: on");
    EXPECT_EQ(lines[2], "-> 81 01 04 00 03 FF   Power standby");
}

// The first frame puts the unit in standby and the second is then refused. An error is a reply
// too, yet it gives status 1.
TEST(CliSend, ErrorReplyIsAVerdictAgainstTheUnit) {
    const auto run = runCli({"send", "--simulate", "1", "81 01 04 00 03 FF", "81 01 04 07 02 FF"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("<- 90 61 41 FF   Error: command not executable, socket 1"),
              std::string::npos)
        << run.out;
}

// A time-out fails the run but doesn't stop it: camera 1 is still asked and answers.
TEST(CliSend, SilentCameraGivesNoAnswerLineAndStatusOne) {
    const auto run = runCli({"send", "--simulate", "2", "--fault", "2:silent", "--timeout", "1500",
                             "82 09 04 00 FF", "81 09 04 00 FF"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "-> 82 09 04 00 FF   Power inquiry\n"
              "-- no answer within 1500 ms\n"
              "-> 81 09 04 00 FF   Power inquiry\n"
              "<- 90 50 02 FF   Power: on\n");
    EXPECT_EQ(run.err, "");
}

// Each unit takes the number in the frame and passes on the next, so 01 returns from three cameras
// as 04.
TEST(CliSend, BroadcastEndsAtTheChainsReply) {
    const auto run = runCli({"send", "--simulate", "3", "88 30 01 FF"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<- 88 30 04 FF"), std::string::npos) << run.out;
}

// A command lists its acknowledge first, so its completion is replies[1]; an inquiry has its
// answer at replies[0].
TEST(CliSend, JsonPrintsOneObjectPerFrameWithItsReplies) {
    const auto run = runCli({"send", "--simulate", "1", "--json", "8101040002FF", "81090400FF"});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const QJsonObject first = QJsonDocument::fromJson(QByteArray::fromStdString(lines[0])).object();
    EXPECT_EQ(first["sent"].toString(), "81 01 04 00 02 FF");
    EXPECT_EQ(first["outcome"].toString(), "completed");
    ASSERT_EQ(first["replies"].toArray().size(), 2);
    EXPECT_EQ(first["replies"].toArray()[1].toObject()["meaning"].toString(),
              "Completion, socket 1");
    const QJsonObject second =
        QJsonDocument::fromJson(QByteArray::fromStdString(lines[1])).object();
    EXPECT_EQ(second["outcome"].toString(), "answered");
    EXPECT_EQ(second["replies"].toArray()[0].toObject()["bytes"].toString(), "90 50 02 FF");
}
