// The lower folder.
int low();
