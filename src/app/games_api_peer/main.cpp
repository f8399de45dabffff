// games_api_peer: the local games API for development and tests. Serves until interrupted, or
// prints what a database holds.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/games_api_peer/games_api_peer.h"

namespace {
// The handler only sets this flag, as little else is allowed inside a signal handler; main polls
// it every 100 ms, so a stop can lag the signal by about that long.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local games API peer: stores session posts and cross-promotion requests in SQLite"};
    int port = 3000;
    std::string database = "games-api-peer.sqlite";
    std::string faultText = "none";
    double stall = 10;
    bool print = false;
    app.add_option("--port", port, "Port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--db", database, "SQLite file that keeps what the peer receives");
    app.add_option("--fault", faultText, "Misbehave on purpose: none, 500, stall, garbage, truncated, reset");
    app.add_option("--stall-seconds", stall, "How long --fault stall holds each request")->check(CLI::PositiveNumber);
    app.add_flag("--print", print, "Print every stored session as a JSON line, then quit");
    CLI11_PARSE(app, argc, argv);

    // Printing starts no server and returns before --fault is checked, so a wrong fault word goes
    // unnoticed here.
    if (print) {
        std::string error;
        if (!peer::GamesApiPeer::Print(database, std::cout, error)) {
            std::fprintf(stderr, "games_api_peer: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    peer::Fault fault;
    if (!peer::ParseFault(faultText, fault)) {
        std::fprintf(stderr,
                     "games_api_peer: --fault wants none, 500, stall, garbage, truncated or reset; got \"%s\"\n",
                     faultText.c_str());
        return 2;
    }
    peer::GamesApiPeer server(database, fault);
    // Set before Start, because the field is a plain double and the server's thread does not exist
    // yet.
    server.stallSeconds = stall;
    std::string error;
    if (!server.Start(port, error)) {
        std::fprintf(stderr, "games_api_peer: %s\n", error.c_str());
        return 1;
    }
    // Installed only once the peer listens; until then an interrupt ends the process in the
    // default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The address is asked for after Start, since with --port 0 the real port is known only then.
    std::printf("games API peer on %s (database %s); start the game with --games-api %s\n", server.base().c_str(),
                database.c_str(), server.base().c_str());
    // Piped output is block-buffered, so without the flush a script waiting for the address would
    // see nothing while the peer serves.
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stopping comes before the count, so that it is taken once serving has ended.
    server.Stop();
    std::printf("games API peer stopped: %zu sessions stored\n", server.Sessions().size());
    return 0;
}
