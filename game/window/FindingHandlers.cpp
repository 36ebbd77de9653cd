// The board's side of finding copies on the network: announcing this one, listing the others,
// and telling the player where this copy can be reached.
#include "window/GameBoard.h"

#include "classes/StartupTrace.h"
#include "net/FoundCopies.h"
#include "net/Ports.h"
#include "sockets/LocalAddresses.h"

void TGameBoard::StartFinding()
{
    if (FindCopiesOnNetwork)
        Finder->Start(GameServiceType, TServiceDiscovery::LocalName(), StrToInt(GamePort));
    MarkStartup("discovery");
}

void TGameBoard::FinderChange(TObject*)
{
    std::vector<TComboSuggestion> suggestions;
    for (const TFoundService& copy : Finder->Found())
        suggestions.push_back({FoundCopyCaption(copy.Name), FoundCopyHost(copy.Address, copy.Port)});
    eHost->SetSuggestions(suggestions);
}

UnicodeString TGameBoard::StatusBarHint()
{
    const UnicodeString mapping = PortMappingHint();
    if (InPlaySock->State() != TSocketState::wsClosed)
        return mapping;
    const UnicodeString own = OwnAddressesText(LocalAddresses(), GamePort, Finder->AnnouncedName());
    return mapping.empty() ? own : UnicodeString("%1\n%2").Arg({own, mapping});
}
