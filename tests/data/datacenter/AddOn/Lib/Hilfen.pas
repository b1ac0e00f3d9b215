unit Hilfen;
