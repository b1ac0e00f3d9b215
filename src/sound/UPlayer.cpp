/*
 * Defines the player interface's virtual destructor, through which implementations are deleted.
 */
#include "sound/UPlayer.h"

TPlayer::~TPlayer() = default;
