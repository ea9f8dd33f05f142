// airplay-test-sender --port PORT [--host ADDRESS] STEP...
//
// Connects to a receiver (127.0.0.1 unless told) and runs the steps (see
// SenderSteps.h), printing "connected port=<this end's port>" first and
// one line per step. Exits 0 when every step ran, 1 when one failed, 2 on
// a usage or connection error.

#include "support/airplay/SenderSteps.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    int port = 0;
    std::vector<std::string> steps;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--port" || argument == "--host") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--port")
                port = std::atoi(value.c_str());
            else
                host = value;
        } else {
            steps.push_back(argument);
        }
    }
    if (port <= 0 || port > 65535) {
        std::cerr << "usage: airplay-test-sender --port PORT [--host ADDRESS] STEP..." << std::endl;
        return 2;
    }
    airplaysender::SenderConnection connection;
    if (const std::string error = connection.connectTo(host, std::uint16_t(port)); !error.empty()) {
        std::cerr << error << std::endl;
        return 2;
    }
    std::cout << "connected port=" << connection.localPort() << std::endl;
    try {
        airplaysender::SenderSteps sender(connection);
        return sender.run(steps) ? 0 : 1;
    } catch (const std::exception& failure) {
        std::cout << "failed " << failure.what() << std::endl;
        return 1;
    }
}
