// Placeholder bodies so the program links while the network handlers are being written.
#include "window/GameBoard.h"

void TGameBoard::bConnectClick(TObject*) {}
void TGameBoard::bSendClick(TObject*) {}
void TGameBoard::bAcceptClick(TObject*) {}
void TGameBoard::FormDestroy(TObject*) {}
void TGameBoard::ListenSockSessionAvailable(TObject*, std::uint16_t) {}
void TGameBoard::InPlaySockSessionConnected(TObject*, std::uint16_t) {}
void TGameBoard::InPlaySockDataAvailable(TObject*, std::uint16_t) {}
void TGameBoard::InPlaySockSessionClosed(TObject*, std::uint16_t) {}
void TGameBoard::StartListening() {}
