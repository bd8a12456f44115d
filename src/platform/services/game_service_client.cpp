/*
 * Holds two non-owning pointers, the default client and the social one; a null default falls back
 * to LocalGameService::Get().
 */
#include "platform/services/game_service_client.h"

#include "platform/services/local_game_service.h"

namespace kestrel {

namespace {
GameServiceClient* g_default = nullptr;
GameServiceClient* g_social = nullptr;
}  // namespace

GameServiceClient& GameServiceClient::Default() { return g_default ? *g_default : LocalGameService::Get(); }

void GameServiceClient::SetDefault(GameServiceClient* client) {
  // Compared before g_default changes, so a social client that is the outgoing default is dropped
  // with it.
  if (g_social == g_default) g_social = nullptr;
  g_default = client;
}

GameServiceClient* GameServiceClient::Social() { return g_social; }

void GameServiceClient::ClearSocial() { g_social = nullptr; }

void GameServiceClient::SetSocial(GameServiceClient* client) { g_social = client; }

}  // namespace kestrel
